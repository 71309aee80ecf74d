// The shell's catalogue-tagged messages ("number##default text"), each
// defined once.  A text beginning with "!" gets the system error appended.
#ifndef SHELL_MESSAGES_H
#define SHELL_MESSAGES_H

#define MSG_NO_MEMORY "3225##no memory: %s"
#define MSG_SYNTAX "1332##syntax error: got %s, expecting %s"
#define MSG_MISSING_CLOSING "1729##missing closing \"%c\""
#define MSG_BAD_MODIFIER "1728##bad ${} modifier"
#define MSG_WORDEXP_META "1727##shell metacharacter in wordexp()"
#define MSG_TOO_MANY_HEREDOCS "1331##too many << in line"
#define MSG_HEREDOC_UNCLOSED "1330##<<%s unclosed"
#define MSG_HEREDOC_FILE "5626##!temporary file (%s) error using here document"
#define MSG_BAD_FD "1341##bad file descriptor \"%s\""
#define MSG_PROCESS_SUB "1329##<(command) and >(command) not implemented"
// Two limits of this shell, with no catalogue numbers of their own.
#define MSG_TOO_MANY_SUBS "too many command substitutions in one word list"
#define MSG_TOO_DEEP "syntax nested too deeply"
#define MSG_READING "1363##!reading"
#define MSG_READING_SCRIPT "1326##!reading script"
#define MSG_CANNOT_OPEN_SCRIPT "1318##!cannot open script \"%s\""
#define MSG_NOT_FOUND "39##%s: not found"
#define MSG_MISSING_C_COMMAND "1320##missing command after -c"
#define MSG_UNKNOWN_OPTION "241##Unknown option \"-%c\""
#define MSG_UNKNOWN_PLUS_OPTION "5083##Unknown option \"+%c\""
#define MSG_OPTION_NEEDS_ARGUMENT "5084##Option \"%co\" requires an argument"
#define MSG_UNKNOWN_OPTION_NAME "1321##Unknown option \"%s\""
#define MSG_USAGE "1764##Usage:\n[r]sh [-XT] [-0 path] [-R addr] [-c cmd] [-o option] [-abCefhGHikLmnprstuvx] arg ...\n"
#define MSG_RETURN_OUTSIDE "1325##return: not executing function"

// The executor's.
#define MSG_NO_FD_AVAILABLE "5647##!no file descriptor available"
#define MSG_RESTRICTED "1315##%s: restricted"
#define MSG_AMBIGUOUS "1339##ambiguous redirection"
#define MSG_ALREADY_EXISTS "1342##file \"%s\" already exists"
#define MSG_CANNOT_OPEN_FOR "1343##!cannot open \"%s\" for %s"
#define MSG_WORD_INPUT "1505##input"
#define MSG_WORD_OUTPUT "1344##output"
#define MSG_CANNOT_REDIRECT "3208##!cannot redirect (dup2)"
#define MSG_EXECUTE_INTERNAL "1338##execute: internal error (%d)"
#define MSG_NOT_IDENTIFIER "1334##not an identifier"
#define MSG_COMMAND_NOT_FOUND "1351##not found"
#define MSG_UNDEFINED_FUNCTION "4911##undefined function"
#define MSG_NEGATIVE_RESULT "1350##e_cmd: negative result?"
#define MSG_CANNOT_EXECUTE "3209##!cannot execute"
#define MSG_RECURSION "1352##recursion too deep"
#define MSG_PIPELINES_LATER "pipelines, subshells and co-processes are not available"

#endif
