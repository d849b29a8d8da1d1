// The tests' picture of a page tree: every object in list order with every
// stored attribute by value, texts by text and references by the position
// of the object they name. Two pages that store the same thing give the
// same picture.
#ifndef KWB_TESTS_PAGE_TREE_H
#define KWB_TESTS_PAGE_TREE_H

#include <lorva.h>

#include <string>

std::string PageTree(HGLOBAL page);
// Only the objects and how each is reached, without attribute values.
std::string PageShape(HGLOBAL page);
// The number of objects in the tree, the page included.
size_t PageTreeObjects(HGLOBAL page);
// The picture without the values the model normalises when they are set
// back (a zero label divisor, explode mode, fit and band flags).
std::string WithoutNormalised(const std::string& tree);
// Fills the page with one of every kind the KWB page keeps: the three
// ready-made graphs, a rotated rich text, a line, a solid, a bag of a text
// and a line inside a bag, and an External. False when the model refused
// a step.
bool FillRoundTripPage(HGLOBAL page);
// Global blocks alive now: a page and all it made must leave none behind.
int LiveGlobalBlocks();

#endif  // KWB_TESTS_PAGE_TREE_H
