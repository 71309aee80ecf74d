// sid's lookup, apart from its main so that tests can give it accounts
// through the runtime's security_calls.
#ifndef SID_TEXT_H
#define SID_TEXT_H

// The text form of the account's SID in new memory; NULL with errno set.
char *sid_text_alloc(const char *account);

#endif
