// The one way tests set the process-wide underpromotions switch.
#pragma once

#include "movegen/movegen.h"

// Sets the switch (on unless told otherwise) for the enclosing scope and
// puts back what it found on leaving, also when a failed assertion ends
// the test early: a switch left on would change what later tests generate.
struct ScopedUnderpromotions {
    bool saved = underpromotions;
    explicit ScopedUnderpromotions(bool on = true) { underpromotions = on; }
    ~ScopedUnderpromotions() { underpromotions = saved; }
    ScopedUnderpromotions(const ScopedUnderpromotions&) = delete;
    ScopedUnderpromotions& operator=(const ScopedUnderpromotions&) = delete;
};
