#pragma once
// The session steps in which the user works the host itself (start the scene, open a document,
// resize, move the camera and the pointer, click, press keys, change options, send messages, let
// time pass, refuse host calls) and those that show its state (dump, census, render). Their rows
// are in step_table.cpp; the format is in the README.

#include <any>

#include "host/session/step_table.h"

namespace korax::host {

std::any ParseStart(const StepInput& input);
void RunStart(const std::any& values, const StepContext& context);
std::any ParseOpen(const StepInput& input);
void RunOpen(const std::any& values, const StepContext& context);
std::any ParseResize(const StepInput& input);
void RunResize(const std::any& values, const StepContext& context);
std::any ParseCamera(const StepInput& input);
void RunCamera(const std::any& values, const StepContext& context);
std::any ParseOffset(const StepInput& input);
void RunOffset(const std::any& values, const StepContext& context);
std::any ParsePointer(const StepInput& input);
void RunPointer(const std::any& values, const StepContext& context);
std::any ParseClick(const StepInput& input);
void RunClick(const std::any& values, const StepContext& context);
std::any ParseKey(const StepInput& input);
void RunKey(const std::any& values, const StepContext& context);
std::any ParseOption(const StepInput& input);
void RunOption(const std::any& values, const StepContext& context);
std::any ParseMessage(const StepInput& input);
void RunMessage(const std::any& values, const StepContext& context);
std::any ParsePlace(const StepInput& input);
void RunPlace(const std::any& values, const StepContext& context);
std::any ParseClock(const StepInput& input);
void RunClock(const std::any& values, const StepContext& context);
std::any ParseIdle(const StepInput& input);
void RunIdle(const std::any& values, const StepContext& context);
std::any ParseRefuse(const StepInput& input);
void RunRefuse(const std::any& values, const StepContext& context);
std::any ParseDump(const StepInput& input);
void RunDump(const std::any& values, const StepContext& context);
std::any ParseCensus(const StepInput& input);
void RunCensus(const std::any& values, const StepContext& context);
std::any ParseRender(const StepInput& input);
void RunRender(const std::any& values, const StepContext& context);

// True when the values of a dump step ask for the journal's entries.
bool DumpWantsJournalEntries(const std::any& values);

}  // namespace korax::host
