// The USER handle table: windows now, and later menus, icons and cursors,
// share one family of values so that no two USER objects ever have the same
// handle. 0xFFFF is never issued: it is HWND_BROADCAST.
#ifndef W16_SRC_USER_USER_TABLE_H
#define W16_SRC_USER_USER_TABLE_H

#include <w16/handle_table.h>

#include <memory>

namespace w16::user {

enum class UserKind : unsigned char { Window, Hook, Menu, Accel, MdiClient, Icon };

struct UserObject {
  UserKind kind;
  std::shared_ptr<void> object;
};

class UserTable {
 public:
  UserTable();
  ~UserTable();
  UserTable(const UserTable&) = delete;
  UserTable& operator=(const UserTable&) = delete;

  // 0 when the table is full.
  WORD Add(UserKind kind, std::shared_ptr<void> object) {
    return table_.Add(UserObject{kind, std::move(object)});
  }
  bool Remove(WORD h) { return table_.Remove(h); }

  template <class T>
  std::shared_ptr<T> Get(WORD h, UserKind kind) const {
    const UserObject* o = table_.Get(h);
    if (!o || o->kind != kind) return nullptr;
    return std::static_pointer_cast<T>(o->object);
  }
  template <class T>
  T* Peek(WORD h, UserKind kind) const {
    const UserObject* o = table_.Get(h);
    if (!o || o->kind != kind) return nullptr;
    return static_cast<T*>(o->object.get());
  }

  double Fill() const { return table_.Fill(); }
  size_t Count() const { return table_.Count(); }

 private:
  HandleTable<UserObject> table_{1, 0xFFFE};
};

}  // namespace w16::user

#endif  // W16_SRC_USER_USER_TABLE_H
