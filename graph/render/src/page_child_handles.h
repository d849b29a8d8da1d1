// The children of a page, read under one lock, so that what is then done
// to them never runs with the page locked.
#pragma once

#include <gp_render.h>

#include <vector>

std::vector<WORD> GPPageChildHandles(HGLOBAL hPage, bool selectedOnly);
