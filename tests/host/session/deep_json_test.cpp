// Each reader of JSON from outside refuses nesting deeper than it walks, on its own: a value
// parsed without the host's text check (a library caller, a fuzzer) reaches no unbounded recursion.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "host/document/document.h"
#include "host/host_error.h"
#include "host/records/label_records.h"
#include "host/session/session_script.h"

namespace {

using Json = nlohmann::ordered_json;
using korax::host::HostError;

// Far deeper than a thread's stack carries a recursive walk of it.
constexpr int kDepth = 100000;

std::string ErrorOf(const auto& read) {
    try {
        read();
    } catch (const HostError& error) {
        return error.what();
    }
    return "";
}

TEST(DeepJson, EveryReaderRefusesWhatNestsDeeperThanItWalks) {
    // A chain of child nodes, built from the inside out.
    Json node = {{"name", "leaf"}, {"data", {{"text2", "x"}, {"buffers", Json::array()}}}};
    for (int i = 0; i < kDepth; ++i) {
        Json parent = {{"name", "n"}, {"data", {{"text2", "x"}, {"buffers", Json::array()}}}};
        parent["children"] = Json::array({std::move(node)});
        node = std::move(parent);
    }
    const Json document = {
        {"format", "korax-document"}, {"version", 1}, {"nodes", Json::array({std::move(node)})}};
    EXPECT_EQ(ErrorOf([&] { korax::host::DocumentFromJson(document); }),
              "document: nested deeper than 256 levels");

    Json value = "v";
    for (int i = 0; i < kDepth; ++i) value = Json::array({std::move(value)});
    const Json script = {
        {"format", "korax-session"},
        {"version", 1},
        {"steps", Json::array({Json{{"do", "option"}, {"key", "K"}, {"value", std::move(value)}}})}};
    EXPECT_EQ(ErrorOf([&] { korax::host::SessionScriptFromJson(script, ".", "s.json"); }),
              "s.json: nested deeper than 256 levels");

    const std::string record = std::string(kDepth, '[') + std::string(kDepth, ']');
    EXPECT_EQ(ErrorOf([&] { korax::host::ParseRecordJson(record); }),
              "malformed record JSON: nested deeper than 256 levels at byte 257");

    // Nodes nested as deep as real documents nest them still read.
    Json nested = {{"name", "leaf"}, {"data", {{"text2", "x"}, {"buffers", Json::array()}}}};
    for (int i = 0; i < 100; ++i) {
        Json parent = {{"name", "n"}, {"data", {{"text2", "x"}, {"buffers", Json::array()}}}};
        parent["children"] = Json::array({std::move(nested)});
        nested = std::move(parent);
    }
    const korax::host::Document read = korax::host::DocumentFromJson(
        {{"format", "korax-document"}, {"version", 1}, {"nodes", Json::array({std::move(nested)})}});
    ASSERT_EQ(read.nodes.size(), 1u);
    EXPECT_EQ(read.nodes[0].children.size(), 1u);
}

}  // namespace
