// The stand-ins that lived here (stat and access, the file-time
// conversion, the SidTable and set_privilege) are replaced by the file
// status and users modules.  glob.cpp still refers to this anchor.
extern "C" const int dir_standins_anchor = 1;
