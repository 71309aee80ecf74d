// service's records: the tables of the values it prints by name.
#ifndef SERVICE_H
#define SERVICE_H

#include <stddef.h>

struct ServiceValueName {
    const char *constant;   // the Windows name of the value
    unsigned long value;
    const char *name;       // what service prints
};

struct ServiceValueTable {
    const ServiceValueName *rows;
    size_t count;
};

extern const ServiceValueTable service_types, service_states, service_controls, service_start_types,
    service_error_controls;

// A value's short name, or "0x%X" when no row has it (a static buffer).
const char *value_name(const ServiceValueTable &table, unsigned long value);
// The short names of every row whose bits are set, joined by "+", in
// table order (a static buffer).
const char *flag_names(const ServiceValueTable &table, unsigned long flags);

#endif
