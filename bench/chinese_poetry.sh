# Sourced by the bench scripts: fetch_chinese_poetry CACHE_DIR prints the
# folder of the unpacked chinese-poetry@2.0.1 package (holding dist/),
# downloading it with npm into CACHE_DIR the first time.
fetch_chinese_poetry() {
  local cache=$1
  local dir="$cache/chinese-poetry-2.0.1"
  if [ ! -d "$dir/package/dist" ]; then
    mkdir -p "$dir"
    (cd "$dir" && npm pack --silent chinese-poetry@2.0.1 >/dev/null && tar -xzf chinese-poetry-2.0.1.tgz)
  fi
  echo "$dir/package"
}
