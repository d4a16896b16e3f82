/* The exception tables of the console program after its unwind tables, at
   the end of its read-only data: read only while an exception unwinds, they
   followed the read-only data every run reads, and a run mapped them with
   it (120 KB of DelphiAST's main process). */
SECTIONS {
  .gcc_except_table : { *(.gcc_except_table .gcc_except_table.*) }
}
INSERT AFTER .eh_frame;
