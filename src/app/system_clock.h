#pragma once
// The real clock and the system beep.

#include "common/wall_clock.h"

namespace nxf {

class SystemClock : public WallClock {
public:
    void beep() override;
};

} // namespace nxf
