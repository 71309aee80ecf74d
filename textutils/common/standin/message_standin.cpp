// Stand-in for the runtime's message_text until the catalogue module lands:
// the default text of a catalogue-tagged string (no catalogue lookup).
extern "C" const char *message_text(const char *tagged)
{
    const char *p = tagged;
    if (*p == '-' || *p == '+')
        p++;
    if (*p < '0' || *p > '9')
        return tagged;
    while (*p >= '0' && *p <= '9')
        p++;
    return p[0] == '#' && p[1] == '#' ? p + 2 : tagged;
}
