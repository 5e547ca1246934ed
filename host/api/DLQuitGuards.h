#pragma once

#include <functional>

// Asked in turn before the host quits. A guard answers false to keep the host running (after
// asking the user, say); the first false stops the asking.
class DLQuitGuards
{
public:
    using Guard = std::function<bool()>;

    static int add(Guard guard); // an id for remove()
    static void remove(int id);
    static bool mayQuit();
};
