// The real calls behind su's seam.  Wrapped, so that the table is constant
// data: the address of an imported function is only known once loaded.
#include "su.h"

static BOOL WINAPI real_logon_user(LPCSTR user, LPCSTR domain, LPCSTR password, DWORD type, DWORD provider,
                                   PHANDLE token)
{
    return LogonUserA(user, domain, password, type, provider, token);
}

static BOOL WINAPI real_get_token_information(HANDLE token, TOKEN_INFORMATION_CLASS kind, LPVOID buffer,
                                              DWORD size, PDWORD needed)
{
    return GetTokenInformation(token, kind, buffer, size, needed);
}

static BOOL WINAPI real_get_user_object_security(HANDLE object, PSECURITY_INFORMATION info,
                                                 PSECURITY_DESCRIPTOR descriptor, DWORD size, LPDWORD needed)
{
    return GetUserObjectSecurity(object, info, descriptor, size, needed);
}

static BOOL WINAPI real_set_user_object_security(HANDLE object, PSECURITY_INFORMATION info,
                                                 PSECURITY_DESCRIPTOR descriptor)
{
    return SetUserObjectSecurity(object, info, descriptor);
}

constexpr SuCalls real_su_calls = {
    real_logon_user,
    real_get_token_information,
    real_get_user_object_security,
    real_set_user_object_security,
};

SuCalls su_calls = real_su_calls;
