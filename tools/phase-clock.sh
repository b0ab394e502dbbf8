# Sourced by the build scripts: `phase_done NAME` prints how long the phase
# that just ended took, so a slow run shows where its time went.
phase_started=$(date +%s)
phase_done() {
  now=$(date +%s)
  echo "== $1: $((now - phase_started)) s"
  phase_started=$now
}
