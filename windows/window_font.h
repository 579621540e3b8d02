#pragma once

#include <QFont>

namespace sortilex {

// The font of every window: the platform's default sans font at 8 points.
QFont WindowFont();

}  // namespace sortilex
