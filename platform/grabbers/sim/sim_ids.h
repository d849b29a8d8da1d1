// Controls of the simulated board's set-up dialog.
#ifndef GRABBERS_SIM_IDS_H
#define GRABBERS_SIM_IDS_H

#define SIM_PATTERN 101
#define SIM_FOLDER 102
#define SIM_FOLDEREDIT 103
#define SIM_BOTH 104
#define SIM_COLOUR 105
#define SIM_MONO 106
#define SIM_ONESCREEN 107
#define SIM_TWOSCREENS 108
#define SIM_STANDARD 109

#endif  // GRABBERS_SIM_IDS_H
