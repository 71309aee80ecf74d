// The values service prints by name.
#include "service.h"
#include <stdio.h>
#include <string.h>

#define ROW(prefix, constant, value) { prefix #constant, value, #constant }
#define TABLE(rows) { rows, sizeof rows / sizeof rows[0] }

static const ServiceValueName type_rows[] = {
    ROW("SERVICE_", WIN32_OWN_PROCESS, 0x10), ROW("SERVICE_", WIN32_SHARE_PROCESS, 0x20),
    ROW("SERVICE_", KERNEL_DRIVER, 0x1),      ROW("SERVICE_", FILE_SYSTEM_DRIVER, 0x2),
    ROW("SERVICE_", INTERACTIVE_PROCESS, 0x100),
};
static const ServiceValueName state_rows[] = {
    ROW("SERVICE_", STOPPED, 1),          ROW("SERVICE_", START_PENDING, 2), ROW("SERVICE_", STOP_PENDING, 3),
    ROW("SERVICE_", RUNNING, 4),          ROW("SERVICE_", CONTINUE_PENDING, 5),
    ROW("SERVICE_", PAUSE_PENDING, 6),    ROW("SERVICE_", PAUSED, 7),
};
static const ServiceValueName control_rows[] = {
    ROW("SERVICE_", ACCEPT_STOP, 0x1),
    ROW("SERVICE_", ACCEPT_PAUSE_CONTINUE, 0x2),
    ROW("SERVICE_", ACCEPT_SHUTDOWN, 0x4),
};
static const ServiceValueName start_rows[] = {
    ROW("SERVICE_", BOOT_START, 0),   ROW("SERVICE_", SYSTEM_START, 1), ROW("SERVICE_", AUTO_START, 2),
    ROW("SERVICE_", DEMAND_START, 3), ROW("SERVICE_", DISABLED, 4),
};
static const ServiceValueName error_rows[] = {
    ROW("SERVICE_ERROR_", IGNORE, 0),
    ROW("SERVICE_ERROR_", NORMAL, 1),
    ROW("SERVICE_ERROR_", SEVERE, 2),
    ROW("SERVICE_ERROR_", CRITICAL, 3),
};

const ServiceValueTable service_types = TABLE(type_rows), service_states = TABLE(state_rows),
                        service_controls = TABLE(control_rows), service_start_types = TABLE(start_rows),
                        service_error_controls = TABLE(error_rows);

const char *value_name(const ServiceValueTable &table, unsigned long value)
{
    for (size_t i = 0; i < table.count; i++)
        if (table.rows[i].value == value)
            return table.rows[i].name;
    static char hex[16];
    snprintf(hex, sizeof hex, "0x%lX", value);
    return hex;
}

const char *flag_names(const ServiceValueTable &table, unsigned long flags)
{
    static char names[128];
    names[0] = 0;
    for (size_t i = 0; i < table.count; i++) {
        if (!(flags & table.rows[i].value))
            continue;
        if (names[0])
            strcat(names, "+");
        strcat(names, table.rows[i].name);
    }
    return names;
}
