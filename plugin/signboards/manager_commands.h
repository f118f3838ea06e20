#pragma once
// What the manager window's add command remembers between adds: the distance settings of the
// last add confirmed with OK, for the process's lifetime (nothing is stored). The commands
// themselves are members of CPicLabelManger (pic_label_library.h).

namespace KORAXAppLabel {

struct RememberedDistance {
    bool limitDistance = true;
    double maxDistance = 300.0;  // metres
};

// The process's remembered settings, true and 300 m until the first add is confirmed.
RememberedDistance& LastAddDistance();

}  // namespace KORAXAppLabel
