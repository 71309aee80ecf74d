// The HTML splitter: rewrites a document with one word or one tag per line
// (inline tags stay with the word they touch, text inside PRE keeps its
// lines), so that a line-oriented comparison finds changed words.
#ifndef TEXTUTILS_HTML_SPLIT_H
#define TEXTUTILS_HTML_SPLIT_H

#include "status.h"
#include <stdio.h>

// NULL paths stand for the standard streams.  Returns NULL or a status:
// code 0 when a file cannot be opened, 3 when memory runs out.
Status *html_split(const char *input, const char *output);
// Splits an open stream into another; neither is closed.
Status *html_split_stream(FILE *in, FILE *out);

#endif
