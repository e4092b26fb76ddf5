// What `rt16-4k allow` reads and changes on the machine: the administrator's list of the
// card's bases, the port helper's capability, and the group whose members may start the
// helper. Behind one interface so that the command's decisions are tested without root and
// without touching the machine; SystemAdministration() is the machine itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "KELTO32/CardList.h"

namespace cli {

// The group the package gives the port helper: its members may start it.
inline constexpr const char* kHelperGroup = "rt16";

struct TUserState {
  bool Exists = false;
  bool InGroup = false;  // kHelperGroup is a supplementary or the primary group
};

class TAdministration {
 public:
  virtual ~TAdministration() = default;

  virtual bool IsRoot() const = 0;
  virtual std::string ListPath() const = 0;
  virtual std::string HelperPath() const = 0;

  virtual kelto32::TCardListText ReadList() const = 0;
  // Replaces the list whole (root-owned, mode 0644, made with its folder when missing), or
  // raises EFileError naming the file and the reason.
  virtual void WriteList(const std::string& Text) = 0;

  // Why the capability must not or cannot be given to the helper: not installed, the group
  // missing, or the file not limited to root and the group. "" when it may.
  virtual std::string HelperProblem() const = 0;
  virtual bool HelperHasCapability() const = 0;
  // Gives the helper cap_sys_rawio (permitted and effective). "" when done, else why not.
  virtual std::string GrantCapability() = 0;

  virtual TUserState User(const std::string& Name) const = 0;
  virtual std::vector<std::string> GroupMembers() const = 0;
  // Adds the user to kHelperGroup. "" when done, else why not.
  virtual std::string AddToGroup(const std::string& Name) = 0;
};

std::unique_ptr<TAdministration> SystemAdministration();

}  // namespace cli
