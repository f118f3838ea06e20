#include "plugin/base/plugin_context.h"

namespace KORAXAppLabel {

namespace {
// Constant-initialised and trivially destructible, so the context can be made and destroyed at
// any point of the module's life, also while other static objects are being destroyed.
constinit PluginContext* current = nullptr;
constinit size_t typeIndices = 0;
}  // namespace

size_t PluginContext::NextTypeIndex() noexcept {
    return typeIndices++;
}

void PluginContext::Adopt(size_t index, void* object, void (*destroy)(void*)) {
    if (index >= objects_.size()) objects_.resize(index + 1);
    objects_[index] = Object{object, destroy};
    madeInOrder_.push_back(index);
}

PluginContext::~PluginContext() {
    // Newest first; a destructor that reaches the context finds the objects made before its own.
    while (!madeInOrder_.empty()) {
        const size_t index = madeInOrder_.back();
        madeInOrder_.pop_back();
        const Object object = objects_[index];
        objects_[index] = Object{};
        object.destroy(object.object);
    }
}

void CreatePluginContext() {
    // A use during the module's static initialisation may have made it already.
    if (!current) current = new PluginContext();
}

void DestroyPluginContext() {
    // Detached first: an object destroyed with the context that asks for the current context
    // gets a fresh one, never the one being destroyed.
    PluginContext* const context = current;
    current = nullptr;
    delete context;
}

PluginContext& CurrentPluginContext() {
    if (!current) [[unlikely]]
        current = new PluginContext();
    return *current;
}

}  // namespace KORAXAppLabel
