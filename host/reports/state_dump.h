#pragma once
// The host's state as JSON, for scripts and for people: the plug-in, clock, view and camera,
// pointer, model types, named models, listeners, overlay layers with their objects, the scene's
// groups, objects, textures and materials, and the journal's counts (optionally its entries).
//
// Layers list in drawing order, objects in the order they were added; every number is as the
// host keeps it. The format is described in docs/reference.md.

#include <nlohmann/json.hpp>

#include "host/services/reference_host.h"

namespace korax::host {

struct DumpOptions {
    bool journalEntries = false;  // every entry, not only the counts
};

nlohmann::ordered_json DumpHostState(const ReferenceHost& host, const DumpOptions& options = {});

nlohmann::ordered_json JournalEntryJson(const JournalEntry& entry);

}  // namespace korax::host
