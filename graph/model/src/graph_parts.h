// What graphs and plots share of their names and of the parts they talk to.
#ifndef GP_GRAPH_PARTS_H
#define GP_GRAPH_PARTS_H

#include <gp_model.h>

// A name kept in a Text: its plain text into the buffer (an empty text
// without a Text), or without a buffer the size it needs (0 without a Text).
GPVALUE GPReadNameText(WORD text, LPVOID buffer);
// The Text's shown bit 0x8000, 0 without a Text.
GPVALUE GPTextShownFlag(WORD text);

#endif  // GP_GRAPH_PARTS_H
