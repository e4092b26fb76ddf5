// A file that names a Qt type outside the class library: the confinement check must refuse it.
#pragma once

class QWidget;
struct TPlanted {
  QWidget* Widget = nullptr;
};
