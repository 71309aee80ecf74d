// The change of one object's DACL: read it, apply the -x, -g and -d lists
// entry by entry, and store the result.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <errno.h>
#include <aclapi.h>
#include <rt/fd.h>
#include <rt/report.h>
#include "winadmin.h"
#include "permset.h"
#include "access_list.h"

namespace {

const KernelMessages kernel_messages = { "0##!Kernel object \"%s\"", "0##!Kernel object \"%s\"" };

// The DACL as it is being edited; `generated` once SetEntriesInAcl or
// InitializeAcl made it, and then ours to release.
struct Edit {
    SecurityObject *object;
    PACL dacl;
    bool generated;           // from SetEntriesInAcl: LocalFree
    bool allocated;           // the empty start: free
    ACCESS_MODE mode;
    const char *failure;      // the message for a failed SetEntriesInAcl
};

void replace_dacl(Edit *e, PACL dacl)
{
    if (e->generated)
        LocalFree(e->dacl);
    else if (e->allocated)
        free(e->dacl);
    e->dacl = dacl;
    e->generated = true;
    e->allocated = false;
}

int apply_entry(Edit *e, char *trustee, DWORD rights, DWORD inheritance, const char *item)
{
    EXPLICIT_ACCESS_A ea;
    memset(&ea, 0, sizeof ea);
    ea.grfAccessPermissions = rights;
    ea.grfAccessMode = e->mode;
    ea.grfInheritance = inheritance;
    ea.Trustee.MultipleTrusteeOperation = NO_MULTIPLE_TRUSTEE;
    ea.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
    ea.Trustee.TrusteeType = TRUSTEE_IS_USER;
    ea.Trustee.ptstrName = trustee;
    PACL result = nullptr;
    DWORD r = SetEntriesInAclA(1, &ea, e->dacl, &result);
    if (r != ERROR_SUCCESS || !result) {
        errno = r != ERROR_SUCCESS ? (int)r : ERROR_NOT_SUPPORTED;
        error_report(e->failure, e->object->given, item);
        return 1;
    }
    replace_dacl(e, result);
    return 0;
}

int report_parse(AccessParse r, const char *bad)
{
    switch (r) {
    case ACCESS_MISSING_RIGHTS:
        error_report("0##ACE \"%s\": missing permissions", bad);
        break;
    case ACCESS_BAD_NUMBER:
        error_report("0##Unknown permissions \"%s\"", bad);
        break;
    case ACCESS_UNKNOWN_NAME:
        error_report("0##Unknown permission \"%s\"", bad);
        break;
    case ACCESS_OK:
        return 0;
    }
    return 1;
}

int revoke_item(char *item, void *context)
{
    return apply_entry((Edit *)context, item, 0, NO_INHERITANCE, item);
}

int access_item(char *item, void *context)
{
    // The message names the item as given, which parsing cuts up.
    char *given = strdup(item);
    if (!given) {
        error_report("0##Insufficient memory");
        exit(1);
    }
    AccessItem a;
    const char *bad;
    AccessParse r = parse_access_item(item, &a, &bad);
    int failed = r != ACCESS_OK ? report_parse(r, r == ACCESS_MISSING_RIGHTS ? given : bad)
                                : apply_entry((Edit *)context, (char *)a.trustee, a.rights, a.inheritance, given);
    free(given);
    return failed;
}

// Each list is cut up by parsing: every object gets a fresh copy.
int apply_list(Edit *e, const char *list, ACCESS_MODE mode, const char *failure,
               int (*each)(char *, void *))
{
    if (!list)
        return 0;
    char *copy = strdup(list);
    if (!copy) {
        error_report("0##Insufficient memory");
        exit(1);
    }
    e->mode = mode;
    e->failure = failure;
    int r = access_list_each(copy, each, e);
    free(copy);
    return r;
}

bool start_empty(Edit *e)
{
    DWORD size = sizeof(ACL);
    PACL acl = (PACL)malloc(size);
    if (!acl || !InitializeAcl(acl, size, ACL_REVISION)) {
        free(acl);
        errno = ENOMEM;
        error_report("0##!object \"%s\"", e->object->given);
        return false;
    }
    e->dacl = acl;
    e->allocated = true;
    return true;
}

// Stores the edited DACL through a fresh descriptor of the object's handle.
int store_by_handle(SecurityObject *o, PACL dacl)
{
    SECURITY_DESCRIPTOR sd;
    if (!InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION)) {
        errno_from_win32();
        error_report("0##!InitializeSecurityDescriptor");
        return 1;
    }
    if (!SetSecurityDescriptorDacl(&sd, TRUE, dacl, FALSE)) {
        errno_from_win32();
        error_report("0##!SetSecurityDescriptorDacl");
        return 1;
    }
    SECURITY_INFORMATION info = DACL_SECURITY_INFORMATION;
    if (o->type == OBJECT_KERNEL) {
        if (!SetKernelObjectSecurity(o->handle, info, &sd)) {
            errno_from_win32();
            error_report("0##!SetKernelObjectSecurity");
            return 1;
        }
    } else if (!SetUserObjectSecurity(o->handle, &info, &sd)) {
        errno_from_win32();
        error_report("0##!SetUserObjectSecurity");
        return 1;
    }
    return 0;
}

int store_named(SecurityObject *o, PACL dacl)
{
    DWORD r = SetNamedSecurityInfoA(o->name, (SE_OBJECT_TYPE)o->type, DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, options.no_dacl ? nullptr : dacl, nullptr);
    if (r != ERROR_SUCCESS) {
        errno = (int)r;
        error_report("0##!%s \"%s\"", object_type_noun(o->type), o->given);
        return 1;
    }
    return 0;
}

// A store that reported success while the object, read again, has no entry
// where we stored some did nothing: Wine answers so for objects whose
// security it does not keep (window stations, services).
int check_stored(SecurityObject *o, PACL dacl)
{
    if (!dacl || dacl->AceCount == 0 || options.no_dacl)
        return 0;
    int entries = security_object_entries(o);
    if (entries > 0)
        return 0;
    if (entries == 0)
        errno = ERROR_NOT_SUPPORTED;
    error_report("0##!%s \"%s\"", object_type_noun(o->type), o->given);
    return 1;
}

int edit(SecurityObject *o)
{
    Edit e = { o, nullptr, false, false, GRANT_ACCESS, nullptr };
    if (options.empty_start) {
        if (!start_empty(&e))
            return 1;
    } else {
        e.dacl = o->dacl_present ? o->dacl : nullptr;
    }
    int failed = apply_list(&e, options.revoke, REVOKE_ACCESS, "0##!object \"%s\", delete access \"%s\"",
                            revoke_item) ||
                 apply_list(&e, options.grant, SET_ACCESS, "0##!object \"%s\": grant access \"%s\"",
                            access_item) ||
                 apply_list(&e, options.deny, DENY_ACCESS, "0##!object \"%s\": deny access \"%s\"",
                            access_item);
    if (!failed) {
        failed = object_type_is_named(o->type) ? store_named(o, e.dacl) : store_by_handle(o, e.dacl);
        if (!failed)
            failed = check_stored(o, e.dacl);
    }
    replace_dacl(&e, nullptr);
    return failed;
}

}   // namespace

int change_object(const char *name, int type)
{
    SecurityObject o;
    int failed = 1;
    if (security_object_read(&o, name, type, READ_CONTROL | WRITE_DAC, &kernel_messages))
        failed = edit(&o);
    security_object_release(&o);
    return failed;
}
