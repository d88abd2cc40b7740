// Templates and menus the window layer's tests are built on.
#pragma once
#define IDD_PROBE 200
#define IDD_PAGE_ONE 201
#define IDD_PAGE_TWO 202
#define IDD_PAGE_THREE 203
#define IDM_PROBE 210
#define IDC_PROBE_EDIT 1000
#define IDC_PROBE_CHECK 1001
#define IDC_PROBE_LIST 1002
#define IDC_PROBE_BUTTON 1003
#define IDC_PROBE_STATIC 1004
#define IDC_PAGE_BUTTON 1010
#define ID_PROBE_FIRST 301
#define ID_PROBE_SECOND 302
