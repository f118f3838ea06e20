#pragma once
// PluginContext: the plug-in's one context. Every mutable value that outlives a host call lives in
// it: the label registry, the host's interface table and window metrics, the listener, the
// overlays' and tools' states, the settings caches. Each part keeps its state as one object of the
// context, by type, made on first use (Get<T>); a part reaches its object only through the
// context it is given, or, at the host boundary, through CurrentPluginContext.
//
// What a caller may rely on:
// - One context while the module is attached: CreatePluginContext runs when the module attaches
//   (the application object's InitInstance), DestroyPluginContext when it detaches
//   (ExitInstance). A use with no context (before the attach, or after a reset) makes a fresh one,
//   so nothing of a previous run of the module is seen again.
// - One object per type T in a context. Objects are destroyed in reverse order of their creation
//   (an object whose construction made another is destroyed before it) with their context.
// - Destructors free their own contents only; none calls the host.
// - Nothing is locked: the plug-in runs on the host's user-interface thread.

#include <cstddef>
#include <utility>
#include <vector>

namespace KORAXAppLabel {

class PluginContext {
  public:
    PluginContext() = default;
    PluginContext(const PluginContext&) = delete;
    PluginContext& operator=(const PluginContext&) = delete;
    // Destroys the objects, the newest first.
    ~PluginContext();

    // The object of type T, made by make() on first use; make returns a T, which becomes the
    // object itself.
    template <class T, class Make>
    T& Get(Make&& make) {
        const size_t index = TypeIndex<T>();
        if (index >= objects_.size() || !objects_[index].object) [[unlikely]] {
            T* const made = new T(std::forward<Make>(make)());
            Adopt(index, made, [](void* object) { delete static_cast<T*>(object); });
        }
        return *static_cast<T*>(objects_[index].object);
    }
    // The object of type T, default-constructed on first use (T need not be copyable or movable).
    template <class T>
    T& Get() {
        return Get<T>([] { return T(); });
    }

  private:
    struct Object {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    // A dense number per type, the same in every context; given out on a type's first use (also
    // when that is during the module's static initialisation).
    static size_t NextTypeIndex() noexcept;
    template <class T>
    static size_t TypeIndex() noexcept {
        static const size_t index = NextTypeIndex();
        return index;
    }
    void Adopt(size_t index, void* object, void (*destroy)(void*));

    std::vector<Object> objects_;      // by type index
    std::vector<size_t> madeInOrder_;  // type indices, oldest first
};

// Makes the module's context, unless one is there.
void CreatePluginContext();
// Destroys the module's context and its objects, the newest first.
void DestroyPluginContext();

// The module's context, made when there is none. This is the one process-wide value the plug-in
// keeps outside the context, and the ABI is why: the entry function, the exported class's members
// and the listener's callback are called by the host with no argument that could carry the
// context, so the code at the host boundary finds it here and passes it on.
PluginContext& CurrentPluginContext();

}  // namespace KORAXAppLabel
