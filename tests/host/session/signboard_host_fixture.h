#pragma once
// A loaded reference host (screen mode, so that every signboard is a picture object on the
// "Signboard" layer) with a copy of the sample library of its own and a temporary directory of
// its own, into which the plug-in writes its working copies.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/session/signboard_editing.h"
#include "tests/host/session/editing_fixture.h"

namespace korax::test {

class SignboardHostTest : public EditingTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path Library() const { return Home() / "library"; }
    std::filesystem::path Pictures() const { return Library() / "Label" / "Pictures"; }
    std::filesystem::path Temp() const { return Home() / "tmp"; }
    std::vector<std::string> FilesIn(const std::filesystem::path& folder) const;
    static std::vector<unsigned char> Bytes(const std::filesystem::path& file);

    // A signboard node as a host stores it: the record, then the picture file's bytes.
    host::DocumentNode SignboardNode(const std::string& name, const Json& fields,
                                     const std::string& picture) const;
    // The record in the open document's signboard node of that name.
    host::PicLabel StoredSignboard(const std::string& name) const;
    const host::DocumentNode* Node(const std::string& name) const;
};

// The reply of the step with this "do".
Json ReplyOf(const Json& dump, const std::string& what);

}  // namespace korax::test
