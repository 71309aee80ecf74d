// Stand-in for on_disk_name until the file-operations module lands: the
// name is kept as given.
extern "C" char *on_disk_name(char *)
{
    return nullptr;
}
