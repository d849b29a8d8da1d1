/*
 * Reads values out of a version block by walking its tree of nodes in place. Root checks the
 * outermost node, and QueryVersionValue descends from there one path part at a time, with ReadNode
 * checking each node against the end of its parent. Offsets count from the start of the block,
 * which is what the alignment needs. Results are views into the caller's block.
 */
#include "res_version.h"

#include "res_reader.h"

namespace w16::res {
namespace {

constexpr size_t Align4(size_t v) { return (v + 3) & ~size_t(3); }

struct Node {
  std::string_view key;
  std::span<const BYTE> value;
  size_t childrenAt = 0;
  size_t end = 0;
};

// The node at `start`, which must end by `limit` (its parent's end).
std::optional<Node> ReadNode(std::span<const BYTE> block, size_t start, size_t limit) {
  if (limit > block.size() || start > limit || limit - start < 4) return std::nullopt;
  ByteReader r(block.first(limit), start);
  WORD length = r.u16();
  WORD valueLength = r.u16();
  // Five is the smallest node: two length words and the NUL of an empty key.
  if (length < 5 || length > limit - start) return std::nullopt;
  size_t end = start + length;
  // The second reader stops at the node's own end, so a key whose NUL lies in a following sibling
  // is refused.
  ByteReader k(block.first(end), start + 4);
  Node n;
  n.key = k.sz();
  if (!k.ok()) return std::nullopt;
  size_t valueAt = Align4(k.pos());
  if (valueAt > end || end - valueAt < valueLength) return std::nullopt;
  n.value = block.subspan(valueAt, valueLength);
  // This may lie up to three bytes past end when the value closes the node. With a value at 8 and
  // a length of 5, the children start at 16 though the node may end at 13, so a walk must test
  // against end first.
  n.childrenAt = Align4(valueAt + valueLength);
  n.end = end;
  return n;
}

bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 0x20);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 0x20);
    if (x != y) return false;
  }
  return true;
}

std::optional<Node> Root(std::span<const BYTE> block) {
  auto root = ReadNode(block, 0, block.size());
  if (!root || !SameKey(root->key, "VS_VERSION_INFO")) return std::nullopt;
  return root;
}

}  // namespace

DWORD VersionBlockSize(std::span<const BYTE> data) {
  auto root = Root(data);
  return root ? DWORD(root->end) : 0;
}

std::optional<std::span<const BYTE>> QueryVersionValue(std::span<const BYTE> block, std::string_view path) {
  auto node = Root(block);
  if (!node) return std::nullopt;
  while (!path.empty()) {
    size_t sep = path.find('\\');
    std::string_view part = path.substr(0, sep);
    path = sep == std::string_view::npos ? std::string_view() : path.substr(sep + 1);
    // Empty parts are skipped, so a leading backslash is harmless and "\" alone yields the root's
    // value.
    if (part.empty()) continue;
    std::optional<Node> found;
    for (size_t at = node->childrenAt; at < node->end && node->end - at >= 4;) {
      auto child = ReadNode(block, at, node->end);
      // Siblings can only be found through the lengths of those before them, so a malformed one
      // ends the query.
      if (!child) return std::nullopt;
      if (SameKey(child->key, part)) {
        found = child;
        break;
      }
      // A node is at least five bytes long, so this moves forward and the loop ends.
      at = Align4(child->end);
    }
    if (!found) return std::nullopt;
    node = found;
  }
  return node->value;
}

}  // namespace w16::res
