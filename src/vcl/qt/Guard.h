// Private: the one place where an exception raised by component code called from Qt (an
// event handler, a paint, a timer, an idle handler) ends. Every call from Qt into component
// code goes through Guard, so no exception ever crosses into Qt.
#pragma once

#include <functional>

namespace vcl::qt {

// Runs Fn; an escaping exception goes to the application's default error report.
void Guard(const std::function<void()>& Fn);

}  // namespace vcl::qt
