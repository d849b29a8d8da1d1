/* Gives the integer identifier by which a bitmap is named. */
#define IDB_MONO 7
