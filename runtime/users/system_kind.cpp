// Which family of Windows runs the program: NT, or 95 and its successors.
#include <rt/users.h>
#include <windows.h>

extern "C" int system_is_nt(void)
{
    // GetVersion sets its top bit on the Windows 95 family.
    static int nt = -1;
    if (nt < 0)
        nt = (GetVersion() & 0x80000000u) == 0;
    return nt;
}
