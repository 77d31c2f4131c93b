#!/bin/sh
# Round trip through keltar-codec, and its refusals of input that is not a JSON object or a body.
set -u
tool="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

printf '%s' '{"z":"玩家😀","b":[1,-2.5,{"c":null,"d":true}],"e":"a/b"}' >"$dir/in.json"
"$tool" encode <"$dir/in.json" >"$dir/body" || fail "encode exited $?"
[ "$(head -c 2 "$dir/body" | od -An -tx1 | tr -d ' \n')" = "1f8b" ] || fail "the body is not gzip"
"$tool" decode <"$dir/body" >"$dir/out.json" || fail "decode exited $?"
cat >"$dir/expected.json" <<'JSON'
{
  "z": "玩家😀",
  "b": [
    1,
    -2.5,
    {
      "c": null,
      "d": true
    }
  ],
  "e": "a/b"
}
JSON
cmp -s "$dir/out.json" "$dir/expected.json" || fail "decoded JSON differs: $(cat "$dir/out.json")"

expect_status() {
  want=$1; shift
  input=$1; shift
  printf '%s' "$input" | "$tool" "$@" >/dev/null 2>"$dir/err"
  got=$?
  [ "$got" = "$want" ] || fail "$* <<<'$input' exited $got, wanted $want"
  if [ "$want" != 0 ] && [ ! -s "$dir/err" ]; then fail "$* gave no message"; fi
}
expect_status 1 '[1,2]' encode
expect_status 1 'not json' encode
expect_status 1 '' decode
expect_status 1 'garbage' decode
expect_status 2 '{}' transcode
expect_status 2 '{}' --settings "$dir/missing.plist" encode
expect_status 0 '' --help

# Another key table cannot read the body.
cat >"$dir/other.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>API_BASE_URL</key><string>http://x/sdkapicoupon/</string>
<key>USER_PAGE_URL</key><string>http://x/appview/User/sdkuser</string>
<key>FORGOT_PAGE_URL</key><string>http://x/appview/User/forgetpwd</string>
<key>WEB_SIGN_KEY</key><string>123456789</string>
<key>BODY_KEY_TABLE</key><string>zyxwvutsrqponmlkjihgfedcbaZYXWVUTSRQPONMLKJIHGFEDCBA9876543210-_</string>
</dict></plist>
PLIST
"$tool" --settings "$dir/other.plist" decode <"$dir/body" >/dev/null 2>&1 && fail "another key table decoded the body"
"$tool" --settings "$dir/other.plist" encode <"$dir/in.json" | "$tool" --settings "$dir/other.plist" decode \
  | cmp -s - "$dir/expected.json" || fail "round trip with another settings file"

exit $failed
