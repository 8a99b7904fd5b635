#pragma once

// The editor's command ids. Components report the id of the command that inserts their
// kind (GetCommandId), and the editor and the history recognise kinds by it.

// Insert tools.
constexpr unsigned ID_INSERT_AND = 32775;
constexpr unsigned ID_INSERT_OR = 32779;
constexpr unsigned ID_INSERT_XOR = 32781;
constexpr unsigned ID_INSERT_NOT = 32785;
constexpr unsigned ID_INSERT_TRISTATE = 32828;
constexpr unsigned ID_INSERT_MUX = 32834;
constexpr unsigned ID_INSERT_SWITCH = 32790;
constexpr unsigned ID_INSERT_LED = 32782;
constexpr unsigned ID_INSERT_SEVEN_SEGMENT = 32789;
constexpr unsigned ID_INSERT_INPUT_PIN = 32799;
constexpr unsigned ID_INSERT_OUTPUT_PIN = 32800;
constexpr unsigned ID_INSERT_NUMBER_DISPLAY = 32791;
constexpr unsigned ID_INSERT_CLOCK = 32804;
constexpr unsigned ID_INSERT_LABEL = 32801;
constexpr unsigned ID_INSERT_RS_FLIPFLOP = 32825;
constexpr unsigned ID_INSERT_RAM = 32827;
constexpr unsigned ID_INSERT_SHIFT_REGISTER = 32818;
// The parts for buses.
constexpr unsigned ID_INSERT_SPLITTER = 33210;
constexpr unsigned ID_INSERT_TUNNEL = 33211;
constexpr unsigned ID_INSERT_CONSTANT = 33212;
// The parts library: one insert command per library kind, the kind's number above the first.
constexpr unsigned ID_INSERT_LIBRARY_FIRST = 33300;
constexpr unsigned ID_INSERT_LIBRARY_LAST = 33331;

// Other tools.
constexpr unsigned ID_TOOL_DELETE = 32787;
constexpr unsigned ID_TOOL_WIRE = 32788;
constexpr unsigned ID_TOOL_NEGATION = 32829;
constexpr unsigned ID_TOOL_ROTATE = 32820;
constexpr unsigned ID_TOOL_PAN = 32814;

// Edit, view, IC and help commands.
constexpr unsigned ID_UNDO = 32777;
constexpr unsigned ID_REDO = 32778;
constexpr unsigned ID_VIEW_GRID = 32784;
constexpr unsigned ID_DELETE_SELECTION = 32793;
constexpr unsigned ID_SIMULATE = 32797;
constexpr unsigned ID_IC_PACK = 32802;
constexpr unsigned ID_IC_LEAVE = 32805;  // also the kind of every complex component
constexpr unsigned ID_SELECT_ALL = 32807;
constexpr unsigned ID_IC_INSERT = 32809;
constexpr unsigned ID_IC_SAVE = 32810;
constexpr unsigned ID_HTML_HELP = 32811;
constexpr unsigned ID_VIEW_COMPONENT_BAR = 32813;
constexpr unsigned ID_VIEW_COMPLEX_BAR = 32830;
constexpr unsigned ID_VIEW_LIBRARY_BAR = 32831;
constexpr unsigned ID_IC_LABEL = 32832;

// The framework's standard commands.
constexpr unsigned ID_FILE_NEW = 57600;
constexpr unsigned ID_FILE_OPEN = 57601;
constexpr unsigned ID_FILE_SAVE = 57603;
constexpr unsigned ID_FILE_SAVE_AS = 57604;
constexpr unsigned ID_FILE_MRU_FILE1 = 57616;
constexpr unsigned ID_EDIT_COPY = 57634;
constexpr unsigned ID_EDIT_CUT = 57635;
constexpr unsigned ID_EDIT_PASTE = 57637;
constexpr unsigned ID_EDIT_UNDO = 57643;
constexpr unsigned ID_APP_ABOUT = 57664;
constexpr unsigned ID_APP_EXIT = 57665;
constexpr unsigned ID_NEXT_PANE = 57680;
constexpr unsigned ID_PREV_PANE = 57681;
constexpr unsigned ID_VIEW_TOOLBAR = 59392;
constexpr unsigned ID_VIEW_STATUS_BAR = 59393;

// View: zoom and the simulation's status pane.
constexpr unsigned ID_VIEW_ZOOM_IN = 33000;
constexpr unsigned ID_VIEW_ZOOM_OUT = 33001;
constexpr unsigned ID_VIEW_ZOOM_ORIGINAL = 33002;
constexpr unsigned ID_VIEW_ZOOM_FIT = 33003;
constexpr unsigned ID_INDICATOR_SIMULATION = 33004;

// Test tables (menu "Ansicht").
constexpr unsigned ID_TEST_CIRCUIT = 33100;
constexpr unsigned ID_MAKE_TEST_TABLE = 33101;
// The analysis window, beside them.
constexpr unsigned ID_ANALYZE_CIRCUIT = 33102;

// The timing diagram.
constexpr unsigned ID_TIMELINE_SHOW = 33150;
constexpr unsigned ID_TIMELINE_HIDE = 33151;
constexpr unsigned ID_TIMELINE_EXPORT = 33152;
constexpr unsigned ID_VIEW_TIMELINE = 33153;
constexpr unsigned ID_TIMELINE_BACK = 33154;
constexpr unsigned ID_TIMELINE_FORWARD = 33155;
constexpr unsigned ID_TIMELINE_PREVIOUS_CHANGE = 33156;
constexpr unsigned ID_TIMELINE_NEXT_CHANGE = 33157;
constexpr unsigned ID_TIMELINE_RESUME = 33158;
