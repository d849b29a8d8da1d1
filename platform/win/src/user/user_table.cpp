/*
 * Makes the fill of the most recently constructed handle table available to the system heap
 * report, and withdraws it when that table is destroyed.
 */
#include "user/user_table.h"

#include "kernel/system_heaps.h"

namespace w16::user {
namespace {
UserTable* g_current = nullptr;  // the table SystemHeapInfo reports on
double CurrentFill() { return g_current ? g_current->Fill() : 0.0; }
}  // namespace

UserTable::UserTable() {
  g_current = this;
  SetHeapFillSource(SystemHeap::User, &CurrentFill);
}

UserTable::~UserTable() {
  if (g_current == this) {
    g_current = nullptr;
    SetHeapFillSource(SystemHeap::User, nullptr);
  }
}

}  // namespace w16::user
