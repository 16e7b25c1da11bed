#pragma once
// The main menu's own picture; the button pictures every screen shares are in
// platform/pictures.h.
#include <QPixmap>

#include "platform/pictures.h"

namespace pictures {

// A shop front with its awning and a shopping cart, width x height pixels.
QPixmap shop(int width = 404, int height = 410);

}  // namespace pictures
