// Stand-in for volume_case_fold until the directory module lands: names
// keep their case.
extern "C" int volume_case_fold(const char *)
{
    return 0;
}
