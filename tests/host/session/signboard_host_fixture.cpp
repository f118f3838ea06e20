/*
 * Gives a test a copy of the sample library and a temporary directory of its own, then undoes the
 * process-wide part of that in TearDown. SignboardNode builds a node whose buffers are the record
 * first and the picture second, and StoredSignboard relies on that order when it decodes buffer 0
 * of the node that Node finds. Failed lookups record a test failure and return an empty value
 * instead of throwing.
 */
#include "tests/host/session/signboard_host_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/paths.h"
#include "resource-manager/library_folder.h"
#include "tests/support/files.h"

namespace korax::test {

namespace fs = std::filesystem;

void SignboardHostTest::SetUp() {
    EditingTest::SetUp();
    fs::create_directories(Temp());
    // The variable belongs to the whole process, so it must be set before a step creates working
    // files. A failed assertion leaves SetUp here, with no library copied.
    ASSERT_EQ(setenv("TMPDIR", Temp().c_str(), 1), 0);
    fs::copy(SourceFile("examples/library"), Library(), fs::copy_options::recursive);
    KORAXResourceManager::SetLibraryFolder(FromNativePath(Library().string()));
}

void SignboardHostTest::TearDown() {
    KORAXResourceManager::SetLibraryFolder(CString());
    unsetenv("TMPDIR");
}

std::vector<std::string> SignboardHostTest::FilesIn(const fs::path& folder) const {
    std::vector<std::string> names;
    // The listing is not recursive and its order is unspecified, so compare names only after
    // sorting.
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

std::vector<unsigned char> SignboardHostTest::Bytes(const fs::path& file) {
    EXPECT_TRUE(fs::exists(file)) << file;
    return korax::test::ReadBytes(file);
}

host::DocumentNode SignboardHostTest::SignboardNode(const std::string& name, const Json& fields,
                                                    const std::string& picture) const {
    host::DocumentNode node;
    node.name = name;
    node.data.id = host::NewGuidText();
    node.data.text2 = host::ModelTypeCaption(host::RecordKind::Signboard);
    node.data.buffers.push_back(host::EncodeRecord(host::RecordKind::Signboard, fields));
    node.data.buffers.push_back(Bytes(Pictures() / picture));
    return node;
}

const host::DocumentNode* SignboardHostTest::Node(const std::string& name) const {
    for (const auto& node : OpenDocument().nodes) {
        if (node.name == name) return &node;
    }
    ADD_FAILURE() << "no node named " << name;
    return nullptr;
}

host::PicLabel SignboardHostTest::StoredSignboard(const std::string& name) const {
    host::PicLabel record;
    if (const host::DocumentNode* node = Node(name)) {
        // If the node is missing, the caller gets a default record along with the failure Node
        // recorded.
        EXPECT_TRUE(record.SetDataFromBuffer(node->data.buffers.at(0)));
    }
    return record;
}

Json ReplyOf(const Json& dump, const std::string& what) {
    for (const Json& reply : dump["replies"]) {
        // The first match wins, so a dump with two steps of the same kind yields the earlier
        // reply.
        if (reply["do"] == what) return reply;
    }
    ADD_FAILURE() << "no reply of " << what;
    return Json();
}

}  // namespace korax::test
