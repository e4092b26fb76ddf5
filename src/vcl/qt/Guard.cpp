/*
 * Runs Fn and passes any exception it lets out, standard or not, to HandleException.
 */
#include "vcl/qt/Guard.h"

#include "vcl/Classes.h"

namespace vcl::qt {

void Guard(const std::function<void()>& Fn) {
  try {
    Fn();
  } catch (const std::exception& e) {
    vcl::HandleException(e);
  } catch (...) {
    vcl::HandleException(Exception("Unknown error"));
  }
}

}  // namespace vcl::qt
