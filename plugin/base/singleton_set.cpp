#include "plugin/base/singleton_set.h"

namespace KORAXAppLabel {

namespace {
// Constant-initialised and trivially destructible, so the set can be used and reset at any point
// of the module's life, also while other static objects are being destroyed.
constinit SingletonNode* newest = nullptr;
}  // namespace

void LinkSingleton(SingletonNode& node) {
    node.next = newest;
    newest = &node;
}

void ResetSingletons() {
    while (SingletonNode* node = newest) {
        newest = node->next;
        void* const object = node->object;
        node->object = nullptr;
        node->next = nullptr;
        node->destroy(object);
    }
}

}  // namespace KORAXAppLabel
