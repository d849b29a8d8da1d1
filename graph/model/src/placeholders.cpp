// The model's calls into parts of itself that have not landed yet, one
// section per owner; each goes when its owner lands.

#include <gp_model.h>

// --- Ready-made graphs (the graph issue) --------------------------------------

// No graph can be made yet: the answer of a graph that could not be made.
WORD GPMake2DGraph(HGLOBAL, LPCRECT16, WORD) { return GPERR_NOMEMORY; }
WORD GPMake3DGraph(HGLOBAL, LPCRECT16, WORD) { return GPERR_NOMEMORY; }
WORD GPMakePieGraph(HGLOBAL, LPCRECT16, WORD) { return GPERR_NOMEMORY; }
