// A started worksheet library, a fresh transform library state and the
// harness that answers the library's boxes.
#ifndef FORMIQ_TESTS_FORMIQ_FIXTURE_H
#define FORMIQ_TESTS_FORMIQ_FIXTURE_H

#include <formiq_internal.h>

#include <w16/testing.h>
#include <w16/testing/harness.h>

#include <functional>
#include <string>
#include <vector>

// What a message box showed.
struct SeenBox {
  std::string caption;
  std::string text;
  bool operator==(const SeenBox&) const = default;
};

class FormiqTest : public w16::testing::KernelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens a context and selects it; its id.
  WORD OpenSelected(WORD owner = 1);
  EVContext& Context(WORD id) { return *formiq::FindContext(id); }

  // Runs the call, answering the message box it shows with OK; what the box
  // showed. With a file name its picture is saved there too.
  SeenBox ShowsBox(const std::function<void()>& call, const std::string& picture = "");

  w16::testing::Harness harness;
};

#endif  // FORMIQ_TESTS_FORMIQ_FIXTURE_H
