#pragma once
// Ids of the plug-in's resources and of the controls in its dialog templates. resources.rc and
// the code both include this file, so an id is written once.
//
// Plain #define lines only: the resource compiler reads nothing else of a header.

// Dialog templates.
#define IDD_FIXED_LABEL 113
#define IDD_PIC_LABEL_CFG 3052
#define IDD_PIC_ALPHA_PROC 3053

// Bitmaps and the cursor.
#define IDB_CHECKERBOARD 3056  // 80 x 80 checkerboard under transparent parts of previews
#define IDC_PIPETTE 3058       // eyedropper of the transparency dialog, 32 x 32, hot spot 15, 16
#define IDB_CLOSE_BUTTON 3061  // the mini-map's 16 x 16 close button

// Shared by the fixed label dialog and the signboard configuration dialog: the display-distance
// choice.
#define IDC_DISTANCE_YES 193
#define IDC_DISTANCE_NO 194
#define IDC_DISTANCE_EDIT 196
#define IDC_DISTANCE_CAPTION 197

// The fixed label dialog.
#define IDC_PICK_POSITION 104
#define IDC_POSITION_X 115
#define IDC_POSITION_Z 117
#define IDC_LABEL_TEXT 192
#define IDC_POSITION_Y 195

// The signboard configuration dialog.
#define IDC_CHANGE_PICTURE 3
#define IDC_RESELECT_PICTURE 4
#define IDC_NATURAL_SIZE 5
#define IDC_TRANSPARENCY_DIALOG 6
#define IDC_HINT_EDIT 198
#define IDC_HINT_CAPTION 199
#define IDC_NAME_EDIT 200
#define IDC_NAME_CAPTION 201
#define IDC_HEIGHT_EDIT 204
#define IDC_WIDTH_EDIT 205
#define IDC_CFG_PREVIEW_AREA 3030
#define IDC_LOCK_RATIO 3031
#define IDC_CFG_PREVIEW_GROUP 3032
#define IDC_CFG_PREVIEW_PICTURE 3033
#define IDC_FULL_VIEW 3040

// The transparency dialog.
#define IDC_RED_EDIT 3008
#define IDC_GREEN_EDIT 3009
#define IDC_BLUE_EDIT 3010
#define IDC_TRANSPARENCY_EDIT 3012
#define IDC_PICK_COLOR 3035
#define IDC_APPLY_COLOR_KEY 3036
#define IDC_RESET_PICTURE 3037
#define IDC_ALPHA_PREVIEW_AREA 3038
#define IDC_ALPHA_PREVIEW_PICTURE 3039
#define IDC_APPLY_TRANSPARENCY 3040
#define IDC_COLOR_SWATCH 3041
#define IDC_RED_SLIDER 3042
#define IDC_GREEN_SLIDER 3043
#define IDC_BLUE_SLIDER 3044
#define IDC_TRANSPARENCY_SLIDER 3045
