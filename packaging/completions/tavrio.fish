# fish completion for tavrio: one option at most.
complete -c tavrio -f
complete -c tavrio -n 'not __fish_seen_argument -l help -s h -l version -s v -l show -l quit' -s h -l help -d 'Print a short help and exit'
complete -c tavrio -n 'not __fish_seen_argument -l help -s h -l version -s v -l show -l quit' -s v -l version -d 'Print the version and exit'
complete -c tavrio -n 'not __fish_seen_argument -l help -s h -l version -s v -l show -l quit' -l show -d 'Show the settings window of the copy that runs, or start it'
complete -c tavrio -n 'not __fish_seen_argument -l help -s h -l version -s v -l show -l quit' -l quit -d 'Ask the copy that runs to end, and wait until it has'
