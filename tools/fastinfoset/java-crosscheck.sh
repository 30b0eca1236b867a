#!/usr/bin/env bash
# Cross-checks our binary XML against the reference Java Fast Infoset tools:
#  1. Java encodes each XML file; our reader must give the same nodes, or, for a file that
#     needs a form outside our subset, stop with the diagnostic that form is documented to give;
#  2. our encoder writes each file; Java must decode it back to the same document.
# usage: java-crosscheck.sh XML2FI FI2XML FIXTURE_DIR [DATA_DIR]
# Exits 77 (skipped) when Java or the jar is missing, unless SALTVANE_REQUIRE_JAVA=1.
set -uo pipefail
xml2fi=$1
fi2xml=$2
fixtures=$3
data=${4:-}

jar=""
for candidate in /usr/share/java/FastInfoset.jar /usr/share/java/FastInfoset-*.jar; do
    [ -f "$candidate" ] && jar=$candidate && break
done
if ! command -v java >/dev/null 2>&1 || [ -z "$jar" ]; then
    echo "java-crosscheck: SKIPPED: needs java and FastInfoset.jar" \
        "(Debian packages default-jre-headless and libfastinfoset-java)"
    [ "${SALTVANE_REQUIRE_JAVA:-0}" = 1 ] && exit 1
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}
java_encode() { java -cp "$jar" com.sun.xml.fastinfoset.tools.XML_SAX_FI "$1" "$2"; }
java_decode() { java -cp "$jar" com.sun.xml.fastinfoset.tools.FI_SAX_XML "$1" "$2"; }

# What the reference encoder writes for these files that our subset does not hold. A comment
# item (E2) reads as a text chunk by index 3, which the sample's first node does not have yet.
reader_diagnostic() {
    case $1 in
    sample.xml) echo "node 1: text refers to a missing entry" ;;
    outside-indexed-name.xml) echo "Element name is indexed at #1 - not supported" ;;
    outside-long-name.xml) echo "Length is not encoded in 6 bits - not supported" ;;
    outside-long-text.xml) echo "Unrecognised string length identifier - 11" ;;
    outside-long-value.xml) echo "Is a very long string - not supported" ;;
    outside-many-attributes.xml) echo "Attribute look up id is long - not supported" ;;
    esac
}
# Files our encoder refuses, with the reason it gives.
encoder_refusal() {
    case $1 in
    outside-long-name.xml) echo "is longer than 64 octets" ;;
    outside-long-text.xml) echo "longer than 258" ;;
    outside-long-value.xml) echo "is longer than 264 octets" ;;
    esac
}

check() { # check XML_FILE KIND(fixture|data)
    local xml=$1 kind=$2 name
    name=$(basename "$xml")
    local w=$work/$kind-$name
    if ! "$xml2fi" --nodes "$xml" >"$w.nodes"; then
        fail "$name: our text reader refuses it"
        return
    fi

    # Our encoder, then the Java decoder.
    local refusal source=$xml
    refusal=$(encoder_refusal "$name")
    [ "$kind" = data ] && refusal=""
    if "$xml2fi" "$xml" "$w.ours.fi" 2>"$w.err"; then
        [ -n "$refusal" ] && fail "$name: our encoder should refuse it ($refusal)"
        if ! java_decode "$w.ours.fi" "$w.back.xml" 2>"$w.jerr"; then
            fail "$name: Java cannot decode our encoding: $(head -3 "$w.jerr")"
        elif ! "$xml2fi" --nodes "$w.back.xml" | diff -u "$w.nodes" - >"$w.diff"; then
            fail "$name: Java decodes our encoding to another document"
            head -20 "$w.diff"
        fi
        # Data files are authored with comments; Java would keep them, so Java encodes the
        # same document without them.
        if [ "$kind" = data ]; then
            source=$w.plain.xml
            "$fi2xml" "$w.ours.fi" "$source" || fail "$name: fi2xml cannot write it back"
        fi
    elif [ -z "$refusal" ]; then
        fail "$name: our encoder refuses it: $(cat "$w.err")"
    elif ! grep -q -- "$name:[0-9]*: .*$refusal" "$w.err"; then
        fail "$name: our encoder refuses it with the wrong message: $(cat "$w.err")"
    fi

    # The Java encoder, then our reader.
    if ! java_encode "$source" "$w.java.fi" 2>"$w.jerr"; then
        fail "$name: Java cannot encode it: $(head -3 "$w.jerr")"
        return
    fi
    local diagnostic
    diagnostic=$(reader_diagnostic "$name")
    [ "$kind" = data ] && diagnostic=""
    if [ -z "$diagnostic" ]; then
        if ! "$fi2xml" --nodes "$w.java.fi" >"$w.reader" 2>"$w.rerr"; then
            fail "$name: our reader rejects Java's encoding: $(cat "$w.rerr")"
        elif ! diff -u "$w.nodes" "$w.reader" >"$w.diff"; then
            fail "$name: our reader reads Java's encoding as other nodes"
            head -20 "$w.diff"
        fi
    elif "$fi2xml" --nodes "$w.java.fi" >/dev/null 2>"$w.rerr"; then
        fail "$name: expected our reader to stop with: $diagnostic"
    elif ! grep -qF -- "$diagnostic" "$w.rerr"; then
        fail "$name: our reader stopped with: $(cat "$w.rerr"), expected: $diagnostic"
    fi
    echo "ok   $name"
}

count=0
for xml in "$fixtures"/*.xml; do
    [ -e "$xml" ] || continue
    check "$xml" fixture
    count=$((count + 1))
done
if [ -n "$data" ] && [ -d "$data" ]; then
    for xml in "$data"/*.xml; do
        [ -e "$xml" ] || continue
        check "$xml" data
        count=$((count + 1))
    done
fi
echo "java-crosscheck: $count files, $failures failures"
[ "$failures" -eq 0 ]
