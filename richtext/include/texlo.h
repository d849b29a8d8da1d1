// TEXLO, the rich text library: the reader and writer of the rich text
// subset, edits by plain-character positions, the font and colour tables a
// text refers to, and the text state kept per group.
#ifndef TEXLO_H
#define TEXLO_H

#include <windows.h>

// Results shared by the whole library (16-bit, negative for errors).
#define RTFERR_NOROOM (-1)    // the output is full, or a substring cannot be made
#define RTFERR_BRACES (-2)    // unbalanced braces
#define RTFERR_CHARSET (-4)   // \mac, \pc or \pca
#define RTFERR_SYNTAX (-5)    // a word before \rtf in strict mode, or a bad font entry
#define RTFERR_NOMEMORY (-6)  // memory could not be had

// Events of the reader; the parameter is 32 bits.
#define RTFE_CHAR 0
#define RTFE_BEGINGROUP 1
#define RTFE_ENDGROUP 2
#define RTFE_RTF 3
#define RTFE_COLORTBL 4
#define RTFE_RED 5
#define RTFE_BLUE 6
#define RTFE_GREEN 7
#define RTFE_CF 8
#define RTFE_CB 9
#define RTFE_PAR 10
#define RTFE_BOLD 11
#define RTFE_ITALIC 12
#define RTFE_UP 13
#define RTFE_DOWN 14
#define RTFE_FONTTBL 15
#define RTFE_FONT 16
#define RTFE_FAMILY 17
#define RTFE_FONTSIZE 18
#define RTFE_ANSI 19
#define RTFE_SKIPDEST 20
#define RTFE_CHARSET 21
#define RTFE_UNKNOWN 22
#define RTFE_END 26
#define RTFE_UNDERLINE 27

// Read-state flags.
#define RTFF_STRICT 0x0001   // a control word other than \rtf is an error until \rtf
#define RTFF_RTFSEEN 0x0002  // \rtf has been read

// What the writer wrote last, in RTFOutputState.flags; RTFW_NOROOM stays set
// once a put has found no room, so that a read which ignored the failed put
// still fails.
#define RTFW_AFTERNUMBER 0x0001  // a numeric parameter
#define RTFW_AFTERWORD 0x0002    // a word that took or could take a parameter
#define RTFW_AFTERNAME 0x0004    // a control word's name
#define RTFW_NOROOM 0x8000

// Mode bits of a selective read: the inside part starts right after the
// character before the range, the after part right after its last character.
#define RTFM_INSIDEAFTERPREVIOUS 0x0001
#define RTFM_AFTERAFTERLAST 0x0002

// Style bits of a text state.
#define RTFS_ITALIC 0x0001
#define RTFS_BOLD 0x0002
#define RTFS_UNDERLINE 0x0004

// A colour table entry that holds no colour, and a missing merge index.
#define RTF_FREECOLOR 0x40000000UL
#define RTF_NOMERGE (-1)

#pragma pack(push, 1)

// One font of a text's owner: face (empty when the entry is free), the
// LOGFONT pitch and family, and the font number of an incoming fragment this
// entry stands for.
typedef struct RTFFontEntry {
  char face[32];
  BYTE pitchAndFamily;
  short mergeIndex;
} RTFFontEntry;

typedef struct RTFFontTable {
  RTFFontEntry entries[8];
} RTFFontTable;

// The colour table holds one colour.
typedef struct RTFColorTable {
  DWORD color;
  short mergeIndex;
} RTFColorTable;

// What measuring a text gives, in logical units.
typedef struct RTFExtentMetrics {
  short ascent;         // the largest height above the baseline
  short descent;        // the largest depth below it
  short width;          // the advance of all runs
  short firstAscent;    // after the first run
  short firstDescent;
  short mantissaWidth;  // up to the first exponent mark, \up or \dn
  short fontDescent;    // of the first run's font
  short pointWidth;     // up to the first "."
  short signIndent;     // the width of "-" unless the text begins with one
} RTFExtentMetrics;

// The formatting a text's runs share.
typedef struct RTFTextStyles {
  BYTE flags;  // RTFTS_* pairs: some run has the style, some has not
  BYTE reserved;
  short offset;     // -32767 when the runs differ
  COLORREF color;   // 0xFFFFFFFF when they differ
  char face[32];    // empty when they differ
  short size;       // -32767 when they differ
  BYTE pitchAndFamily;  // 0xFF when they differ
} RTFTextStyles;

#pragma pack(pop)

#define RTFTS_BOLD 0x01
#define RTFTS_NOTBOLD 0x02
#define RTFTS_ITALIC 0x04
#define RTFTS_NOTITALIC 0x08
#define RTFTS_UNDERLINE 0x10
#define RTFTS_NOTUNDERLINE 0x20
#define RTFTS_OFFSET 0x40
#define RTFTS_NOOFFSET 0x80

#ifdef __cplusplus
static_assert(sizeof(RTFExtentMetrics) == 18, "RTFExtentMetrics is stored byte for byte");
static_assert(sizeof(RTFTextStyles) == 43, "RTFTextStyles is stored byte for byte");
static_assert(sizeof(RTFFontEntry) == 35, "RTFFontEntry is stored byte for byte");
static_assert(sizeof(RTFFontTable) == 280, "RTFFontTable is stored byte for byte");
static_assert(sizeof(RTFColorTable) == 6, "RTFColorTable is stored byte for byte");
#endif

// The character formatting at one point of a text. Copies pushed at a group
// share the two tables with their parent.
typedef struct RTFTextState {
  char face[32];
  BYTE pitchAndFamily;
  COLORREF color;
  short fontSize;     // half-points; 0 stands for 24
  short orientation;  // tenths of a degree
  WORD style;         // RTFS_* bits
  short offset;       // half-points; positive raises
  RTFFontTable* fontTable;
  RTFColorTable* colorTable;
  struct RTFTextState* parent;
} RTFTextState;

// A row of a control-word table; a table ends with a row whose name is null.
typedef struct RTFControlWord {
  const char* name;
  short defaultParam;
  short code;
} RTFControlWord;

// What the writer has written into its buffer.
typedef struct RTFOutputState {
  LPSTR buffer;    // capacity + 1 bytes
  short length;    // characters written
  short capacity;  // at most this many characters
  WORD flags;
} RTFOutputState;

struct RTFReadState;

// An event callback: 0 goes on, anything else stops the read with that result.
typedef short(CALLBACK* RTFREADPROC)(struct RTFReadState* rs, RTFOutputState* out,
                                     RTFTextState* ts, short code, LONG param,
                                     LPVOID userData);

typedef struct RTFReadState {
  LPCSTR start;
  LPCSTR pos;
  RTFREADPROC callback;
  LPVOID userData;
  const RTFControlWord* table;
  short depth;
  WORD flags;
  DWORD reserved;
} RTFReadState;

#ifdef __cplusplus
extern "C" {
#endif

// The control words of a text, of a font table and of a colour table.
extern const RTFControlWord RTFControlWords[];
extern const RTFControlWord RTFFontFamilies[];
extern const RTFControlWord RTFColorWords[];

// The reader.
short RTFINITREADSTATE(RTFReadState* rs, LPCSTR text, RTFREADPROC callback, LPVOID userData,
                       short flag);
BYTE RTFTHISCHAR(RTFReadState* rs);
BYTE RTFGETCHAR(RTFReadState* rs);
short RTFUNGETCHAR(RTFReadState* rs);
short RTFDISCARDRESTOFBLOCK(RTFReadState* rs);
short RTFDEFREADPROC(RTFReadState* rs, short code, LONG param);
short RTFREAD(RTFReadState* rs, RTFOutputState* out, RTFTextState* ts);
short CALLBACK RTFNILCALLBACK(RTFReadState* rs, RTFOutputState* out, RTFTextState* ts,
                              short code, LONG param, LPVOID userData);
short RTFVALIDATETEXT(LPCSTR text, short flag);

// The writer.
short RTFINITWRITESTATE(RTFOutputState* out, LPSTR buffer, short capacity);
short RTFPUTSTRING(RTFOutputState* out, LPCSTR text);
short RTFPUTCHAR(RTFOutputState* out, char c);
short RTFPUTINT(RTFOutputState* out, short value);
short RTFPUTNUMERIC(RTFOutputState* out, LONG value);
short RTFPUTCOMMAND(RTFOutputState* out, short code);
short RTFWRITE(RTFOutputState* out, short code, LONG param);
short RTFWRITESTRING(RTFOutputState* out, LPCSTR text);
short RTFDEFWRITEPROC(RTFOutputState* out, short code, LONG param);
short RTFWRITEFORMALSTRING(LPSTR buffer, LPCSTR text, RTFTextState* ts, WORD from, WORD to);
short _RTFREADANDWRITE(RTFOutputState* out, LPCSTR text, RTFREADPROC callback, LPVOID userData,
                       short flag);
short RTFREADANDWRITE(LPSTR buffer, short capacity, LPCSTR text, RTFREADPROC callback,
                      LPVOID userData, short flag);
short RTFREWRITESTRING(LPSTR text, short capacity, RTFREADPROC callback, LPVOID userData,
                       short flag);
short CALLBACK RTFREWRITEALLCALLBACK(RTFReadState* rs, RTFOutputState* out, RTFTextState* ts,
                                     short code, LONG param, LPVOID userData);
short CALLBACK RTFREWRITECHARSCALLBACK(RTFReadState* rs, RTFOutputState* out, RTFTextState* ts,
                                       short code, LONG param, LPVOID userData);
short CALLBACK RTFCOUNTCHARSCALLBACK(RTFReadState* rs, RTFOutputState* out, RTFTextState* ts,
                                     short code, LONG param, LPVOID userData);
// The user data's low 16 bits are the event code that is left out.
short CALLBACK RTFEXCLUDECMDCALLBACK(RTFReadState* rs, RTFOutputState* out, RTFTextState* ts,
                                     short code, LONG param, LPVOID userData);

// Editing by plain-character positions.
short _RTFSELECTIVEREADANDWRITE(RTFOutputState* out, LPCSTR text, RTFREADPROC before,
                                LPVOID beforeData, RTFREADPROC inside, LPVOID insideData,
                                RTFREADPROC after, LPVOID afterData, WORD from, WORD to,
                                WORD mode, short flag);
short RTFSELECTIVEREADANDWRITE(LPSTR buffer, short capacity, LPCSTR text, RTFREADPROC before,
                               LPVOID beforeData, RTFREADPROC inside, LPVOID insideData,
                               RTFREADPROC after, LPVOID afterData, WORD from, WORD to,
                               WORD mode, short flag);
short RTFSELECTIVEREWRITE(LPSTR text, short capacity, RTFREADPROC before, LPVOID beforeData,
                          RTFREADPROC inside, LPVOID insideData, RTFREADPROC after,
                          LPVOID afterData, WORD from, WORD to, WORD mode, short flag);
short RTFEXCLUSIVESELECTIVEREWRITE(LPSTR text, short capacity, WORD from, WORD to, short code,
                                   short flag);
short _RTFSELECTIVEINSERTREWRITE(LPSTR buffer, short capacity, LPCSTR text, WORD from, WORD to,
                                 short code, short param, short flag);
short RTFSELECTIVEINSERTREWRITE(LPSTR text, short capacity, WORD from, WORD to, short code,
                                short param, short flag);
short RTFINSERTPLAINTEXT(LPSTR text, WORD from, WORD to, LPCSTR plain);
short RTFINSERTRTFTEXT(LPSTR text, WORD from, WORD to, LPCSTR fragment, RTFTextState* ts,
                       short flag);
WORD RTFSTRLEN(LPCSTR text);
LPSTR PLAINTEXTTORTF(LPSTR output, LPCSTR plain, short capacity);
LPSTR RTFTOPLAINTEXT(LPSTR output, LPCSTR text, short capacity);
LPSTR RTFSUBSTR(LPSTR output, LPCSTR text, WORD from, WORD to);
LPSTR RTFPLAINTEXTSUBSTR(LPSTR output, LPCSTR text, WORD from, WORD to);

// The font table.
short RTFCLEARFONTTABLE(RTFFontTable* table);
short RTFLOOKUPFONT(RTFFontTable* table, LPCSTR face);
short RTFADDFONT(RTFFontTable* table, BYTE pitchAndFamily, LPCSTR face);
short RTFLOOKUPORADDFONT(RTFFontTable* table, BYTE pitchAndFamily, LPCSTR face);
short RTFADDFONTTOBEMERGED(RTFFontTable* table, BYTE pitchAndFamily, LPCSTR face,
                           short mergeIndex);
short RTFLOOKUPFONTINDEX(RTFFontTable* table, short mergeIndex);
short RTFWRITEFONTTABLE(RTFOutputState* out, RTFFontTable* table);

// The colour table.
short RTFCLEARCOLORTABLE(RTFColorTable* table);
short RTFLOOKUPCOLOR(RTFColorTable* table, COLORREF color);
short RTFADDCOLOR(RTFColorTable* table, COLORREF color);
short RTFLOOKUPORADDCOLOR(RTFColorTable* table, COLORREF color);
short RTFADDCOLORTOBEMERGED(RTFColorTable* table, COLORREF color, short mergeIndex);
short RTFLOOKUPCOLORINDEX(RTFColorTable* table, short mergeIndex);
short RTFWRITECOLORTABLE(RTFOutputState* out, RTFColorTable* table);

// Text states.
RTFTextState* RTFCREATETEXTSTATE(void);
short RTFDESTROYTEXTSTATE(RTFTextState* ts);
short RTFRESETTEXTSTATE(RTFTextState* ts);
RTFTextState* RTFPUSHTEXTSTATE(RTFTextState* ts);
RTFTextState* RTFPOPTEXTSTATE(RTFTextState* ts);
COLORREF RTFGETTEXTSTATECOLOR(RTFTextState* ts);
short RTFGETTEXTSTATEFACENAME(RTFTextState* ts, LPSTR face);
BYTE RTFGETTEXTSTATEPITCHANDFAMILY(RTFTextState* ts);
short RTFGETTEXTSTATEITALIC(RTFTextState* ts);
short RTFGETTEXTSTATEBOLD(RTFTextState* ts);
short RTFGETTEXTSTATEUNDERLINE(RTFTextState* ts);
short RTFGETTEXTSTATEOFFSET(RTFTextState* ts);
short RTFGETTEXTSTATEFONTSIZE(RTFTextState* ts);
short RTFGETTEXTSTATEORIENTATION(RTFTextState* ts);
short RTFSETTEXTSTATECOLOR(RTFTextState* ts, COLORREF color);
short RTFSETTEXTSTATEFONT(RTFTextState* ts, BYTE pitchAndFamily, LPCSTR face);
short RTFSETTEXTSTATEITALIC(RTFTextState* ts, short flag);
short RTFSETTEXTSTATEBOLD(RTFTextState* ts, short flag);
short RTFSETTEXTSTATEUNDERLINE(RTFTextState* ts, short flag);
short RTFSETTEXTSTATEOFFSET(RTFTextState* ts, short value);
short RTFSETTEXTSTATEFONTSIZE(RTFTextState* ts, short value);
short RTFSETTEXTSTATEORIENTATION(RTFTextState* ts, short value);
short RTFSETTEXTSTATECOLORTABLE(RTFTextState* ts, RTFColorTable* table);
short RTFSETTEXTSTATEFONTTABLE(RTFTextState* ts, RTFFontTable* table);

// Measuring and drawing, on 1000 logical units per inch with y up.
short HALFPITCHTOLP(HDC dc, short halfPoints);
short RTFINITEXTENTMETRICS(RTFExtentMetrics* metrics);
short RTFMAXEXTENTMETRICS(RTFExtentMetrics* metrics, RTFExtentMetrics* other);
short RTFGETEXTENTMETRICSEX(HDC dc, HDC ic, LPCSTR text, RTFTextState* ts, short flag,
                            RTFExtentMetrics* metrics);
short RTFRENDERBASELEFTALIGNEDEX(HDC dc, HDC ic, POINT start, LPCSTR text, RTFTextState* ts,
                                 short flag);
short RTFRECTEXTENT(RECT* rect, const POINT* quad);
short RTFGETEXTENTSEX(HDC dc, HDC ic, POINT reference, LPCSTR text, WORD alignment,
                      RTFTextState* ts, short flag, RTFExtentMetrics* metrics, RECT* rect,
                      POINT* quad, POINT* start);
short RTFRENDEREX(HDC dc, HDC ic, POINT reference, LPCSTR text, WORD alignment, RTFTextState* ts,
                  RTFExtentMetrics* metrics, RECT* rect, POINT* quad, short flag);
short RTFGETTEXTSTYLES(LPCSTR text, RTFTextState* ts, short flag, RTFTextStyles* styles);
short RTFAPPLYSCRIPT(LPSTR text, short capacity, WORD from, WORD to, RTFTextState* ts,
                     short direction, short superOffsetNumerator, short superOffsetDenominator,
                     short superSizeNumerator, short superSizeDenominator,
                     short subOffsetNumerator, short subOffsetDenominator,
                     short subSizeNumerator, short subSizeDenominator, short flag);
short RTFINITFONTCACHE(void);
short RTFTERMFONTCACHE(void);

// The library shell.
short INITRTF(short unused);
short SHUTDOWNRTF(void);
DWORD IDENTIFYDLLVERSION(LPSTR destination, WORD* result);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // TEXLO_H
