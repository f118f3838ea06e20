/*
 * Converts a label record from JSON to hexadecimal text and back, using only the arguments and
 * standard output. Parsing checks the kind and stores the conversion in the caller's action; the
 * JSON or hexadecimal input is not examined until that action runs.
 */
#include "host/cli/label_command.h"

#include <iostream>
#include <memory>
#include <string>

#include "host/host_error.h"
#include "host/records/hex.h"
#include "host/records/label_records.h"

namespace korax::host {

namespace {

struct LabelArgs {
    std::string kind;
    std::string input;
};

// CLI11 takes an empty string as acceptance and other text as the error. The test is
// ParseRecordKind itself, so the words accepted here are exactly those the actions can convert.
CLI::Validator KindValidator() {
    return CLI::Validator(
        [](std::string& word) -> std::string {
            return ParseRecordKind(word) ? std::string() : "must be fixed or signboard, not '" + word + "'";
        },
        "fixed|signboard");
}

}  // namespace

void AddLabelCommand(CLI::App& app, CommandAction& action) {
    CLI::App* label = app.add_subcommand("label", "Encode and decode stored label record buffers");
    label->require_subcommand(1);

    // Each subcommand has its own arguments, kept alive by the callback and the stored action.
    auto encodeArgs = std::make_shared<LabelArgs>();
    CLI::App* encode =
        label->add_subcommand("encode", "Print the buffer of a record given as JSON, in hexadecimal");
    encode->add_option("kind", encodeArgs->kind, "fixed or signboard")->required()->check(KindValidator());
    encode
        ->add_option("json", encodeArgs->input,
                     "the record's fields as a JSON object; absent fields keep their defaults")
        ->required();
    encode->callback([encodeArgs, &action] {
        action = [encodeArgs] {
            // KindValidator has already refused a word without a kind, so the optional holds a
            // value.
            RecordKind kind = *ParseRecordKind(encodeArgs->kind);
            std::cout << ToHex(EncodeRecord(kind, ParseRecordJson(encodeArgs->input))) << "\n";
            return 0;
        };
    });

    auto decodeArgs = std::make_shared<LabelArgs>();
    CLI::App* decode =
        label->add_subcommand("decode", "Print the record held by a hexadecimal buffer, as JSON");
    decode->add_option("kind", decodeArgs->kind, "fixed or signboard")->required()->check(KindValidator());
    decode->add_option("hex", decodeArgs->input, "the buffer, two hexadecimal digits a byte")->required();
    decode->callback([decodeArgs, &action] {
        action = [decodeArgs] {
            RecordKind kind = *ParseRecordKind(decodeArgs->kind);
            std::string error;
            auto bytes = FromHex(decodeArgs->input, error);
            if (!bytes) throw HostError("malformed hexadecimal: " + error);
            // The replace handler prints U+FFFD for bytes that are not valid UTF-8, where the
            // default handler would throw.
            std::cout << DecodeRecord(kind, *bytes).dump(2, ' ', false, Json::error_handler_t::replace)
                      << "\n";
            return 0;
        };
    });
}

}  // namespace korax::host
