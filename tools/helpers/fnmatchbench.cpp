// The fnmatch benchmark driver, built for Windows with the runtime.
#include "../../bench/fnmatch_driver.cpp"
