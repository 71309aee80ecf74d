// halt's process: the frame has set up the instance before main runs.
#include "halt.h"
#include <locale.h>
#include <rt/report.h>

int main(int argc, char **argv)
{
    program_name = "halt";
    setlocale(LC_ALL, "");
    return halt_run(argc, argv);
}
