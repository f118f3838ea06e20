#pragma once
// The plug-in's set of process-wide objects. Every mutable value that outlives a host call lives
// in one object of this set, made on first use by its accessor through Singleton<T>.
//
// What a caller may rely on:
// - One object per type T in the process (per module: the plug-in's symbols are hidden).
// - Objects are destroyed in reverse order of their creation (an object whose construction made
//   another is destroyed before it), when the module detaches (the application object's
//   ExitInstance) or when ResetSingletons is called; the next use then makes a fresh object, so
//   nothing of a previous run of the module is seen again.
// - Destructors free their own contents only; none calls the host.
// - Nothing is locked: the plug-in runs on the host's user-interface thread.

#include <utility>

namespace KORAXAppLabel {

// One member of the set: the object, how to destroy it, and the member made before it.
struct SingletonNode {
    void* object = nullptr;
    void (*destroy)(void*) = nullptr;
    SingletonNode* next = nullptr;
};

// Adds a node whose object has just been made.
void LinkSingleton(SingletonNode& node);

// Destroys every object of the set, the newest first.
void ResetSingletons();

template <class T>
struct SingletonSlot {
    static constinit inline SingletonNode node{};
};

// The object of type T, made by make() on first use; make returns a T, which becomes the object
// itself.
template <class T, class Make>
T& Singleton(Make&& make) {
    SingletonNode& node = SingletonSlot<T>::node;
    if (!node.object) {
        T* const made = new T(std::forward<Make>(make)());
        node.object = made;
        node.destroy = [](void* object) { delete static_cast<T*>(object); };
        LinkSingleton(node);
    }
    return *static_cast<T*>(node.object);
}

// The object of type T, default-constructed on first use (T need not be copyable or movable).
template <class T>
T& Singleton() {
    return Singleton<T>([] { return T(); });
}

}  // namespace KORAXAppLabel
