# The layers of src/, one folder and one library each. VELQUOR_LAYER_<folder>
# lists the folders whose headers the folder may include (besides its own);
# everything above a layer is out of its reach. Bottom up:
#   base -> report -> input -> board -> search -> phases -> run
# The exact search (exact/) and the puzzle tools (tools/) stand beside the
# solver on base, report, input and board; the command line (cli/) and
# main.cpp use everything.
set(VELQUOR_LAYERS base report input board search phases run exact tools cli)
set(VELQUOR_LAYER_base "")
set(VELQUOR_LAYER_report base)
set(VELQUOR_LAYER_input base report)
set(VELQUOR_LAYER_board base report input)
set(VELQUOR_LAYER_search base report input board)
set(VELQUOR_LAYER_phases base report input board search)
set(VELQUOR_LAYER_run base report input board search phases)
set(VELQUOR_LAYER_exact base report input board)
set(VELQUOR_LAYER_tools base report input board)
set(VELQUOR_LAYER_cli base report input board search phases run exact tools)
