#!/usr/bin/env bash
# sqlrun against a real database: Wine's odbc32 hands the calls to the
# host's unixODBC, which this test points at an ODBC configuration of its
# own (the SQLite driver and one data source naming a file made here).
set -u
source "$ZQV_SRC/scripts/wine-env.sh"
find . -mindepth 1 -delete
source "$ZQV_SRC/tests/support/script-check.sh"
source "$ZQV_SRC/tests/support/run.sh"

driver=/usr/lib/i386-linux-gnu/odbc/libsqlite3odbc.so
check "the SQLite ODBC driver is installed (scripts/setup.sh)" "$([ -f $driver ] && echo yes)" yes
mkdir odbc
cat >odbc/odbcinst.ini <<END
[ZQV SQLite3]
Description=SQLite3 for the tests
Driver=$driver
END
cat >odbc/odbc.ini <<END
[zqvdb]
Description=the test database
Driver=ZQV SQLite3
Database=$PWD/odbc/test.db
ReadOnly=No
END
export ODBCSYSINI=$PWD/odbc ODBCINI=$PWD/odbc/odbc.ini

run_cases "$ZQV_SRC/winadmin/tests/sqlrun.cases" sqlrun

# -i: the facts of the connection, then the statements.
run sqlrun /dev/null -d zqvdb -i "select 1"
check "-i: data source" "$(grep -c '^   Data Source Name: zqvdb$' <<<"$out")" 1
check "-i: DBMS" "$(grep -c '^          DBMS Name: SQLite$' <<<"$out")" 1
check "-i: labels in order" "$(sed -n 's/^ *\([A-Za-z ]*\):.*/\1/p' <<<"$out" | tr '\n' ,)" \
    "Data Source Name,Driver Name,Driver Version,Driver ODBC Version,Server Name,DBMS Name,DBMS Version,Database Name,Connected As,"
check "-i: a blank line, then the result" "$(tail -n 3 <<<"$out" | tr '\n' ,)" ",1,1,"

# A value far longer than one 256-character piece is printed whole.
long=$(printf 'v%.0s' $(seq 1 5000))
run sqlrun /dev/null -d zqvdb "create table big(a integer, b text)" \
    "insert into big values(1, '$long')" "select b, a from big"
check "5000 characters: status" "$st" 0x00000000
check "5000 characters: printed whole" "$out" "b"$'\t'"a"$'\n'"$long"$'\t'"1"

# A statement line longer than 2048 characters runs whole: cut before its
# WHERE, this UPDATE would change every row.
pad=$(printf '%3000s' '')
printf "update t set b = 'changed' %s where a = 1\nselect a, b from t order by a\n" "$pad" >long.sql
run sqlrun long.sql -d zqvdb
check "a 3000-character statement: status" "$st" 0x00000000
check "a 3000-character statement: only its row changed" "$out" \
    "$(printf 'a\tb\n1\tchanged\n2\t<null>\n3\tthree\n4\tfour')"

# Without the ODBC library (disabled for this run) there is no environment.
WINEDLLOVERRIDES="odbc32=d" run sqlrun /dev/null -l
check "no ODBC: message" "$err" "sqlrun: SQLAllocEnv failed"
check "no ODBC: status" "$st" 0x00000001
check_summary
