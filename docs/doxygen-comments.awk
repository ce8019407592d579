# Doxygen input filter for the public headers. Our headers explain themselves in plain //
# comments; this turns them into documentation comments:
# - a file's opening comment becomes its @file text;
# - a comment before a declaration documents it, and also the declarations right after it with
#   the same name (overloads) or the setter of the same property (Foo / SetFoo);
# - a comment after a declaration on the same line documents that member;
# - separator lines, which only divide a header into sections, are dropped.
# Plain POSIX awk (Debian's mawk has no {n,m} intervals).
function code_of(s,   t) {
  t = s
  sub(/\/\/.*/, "", t)
  return t
}
function count(s, ch,   t) {
  t = s
  return gsub(ch, "", t)
}
function base_of(s,   t) {
  t = code_of(s)
  if (!match(t, /[A-Za-z_~][A-Za-z0-9_]*[ \t]*\(/)) return ""
  t = substr(t, RSTART, RLENGTH)
  sub(/[ \t]*\($/, "", t)
  if (t ~ /^Set[A-Z]/) t = substr(t, 4)
  return t
}
BEGIN { head = 1; depth = 0; pending = 0; kept = 0; complete = 1 }
# The opening comment, kept on its own lines so that warnings name the right line numbers.
head && /^\/\/ / {
  sub(/^\/\/ /, "")
  if (!started) {
    name = FILENAME
    sub(/.*\//, "", name)
    held = "/** @file " name " " $0
    started = 1
  } else {
    print held
    held = " * " $0
  }
  next
}
head {
  if (started) print held " */"
  head = 0
}
# Formatter switches are no documentation.
/^[ \t]*\/\/ clang-format (on|off)/ { print ""; next }
/^[ \t]*\/\/ ?[-=][-=][-=]/ {
  # A section title between separators is no member's documentation.
  for (i = 1; i <= pending; ++i) print ""
  pending = 0
  kept = 0
  print ""
  next
}
/^[ \t]*\/\// {
  line = $0
  if (line !~ /^[ \t]*\/\/\//) sub(/\/\/ ?/, "/// ", line)
  buf[++pending] = line
  next
}
{
  line = $0
  # (A bare number there is a slot number, not documentation.)
  if (line ~ /[;,{}][ \t]*\/\/ / && line !~ /\/\/\/</ && line !~ /\/\/ [0-9]+[ \t]*$/)
    sub(/[ \t]*\/\/ /, " ///< ", line)
  code = code_of(line)
  if (code ~ /[^ \t]/ && complete) {
    b = base_of(code)
    if (pending > 0) {
      # This comment documents this declaration; keep it for its namesakes below.
      kept = pending
      for (i = 1; i <= pending; ++i) keep[i] = buf[i]
      kept_base = b
    } else if (kept > 0 && b != "" && b == kept_base && line !~ /\/\/\/</) {
      # On the declaration's own line, so that line numbers stay those of the header.
      joined = ""
      for (i = 1; i <= kept; ++i) {
        t = keep[i]
        sub(/^[ \t]*\/\/\/ ?/, "", t)
        joined = joined " " t
      }
      line = "/**" joined " */ " line
    } else {
      kept = 0
    }
  }
  # Two members every shape class declares alike: its kind tag and its constructor.
  if (pending == 0 && code ~ /static constexpr TShapeKindTag Kind\{"/) {
    k = code
    sub(/.*Kind\{"/, "", k)
    sub(/".*/, "", k)
    line = "/** The kind tag of " k ": what IsKind and ShapeCast compare. */ " line
  } else if (pending == 0 && code ~ /^[ \t]*explicit T[A-Za-z]+\(TZiVAD\* ACAD\);/) {
    k = code
    sub(/^[ \t]*explicit /, "", k)
    sub(/\(.*/, "", k)
    line = "/** Makes a " k " for the surface ACAD; StoreShape puts it on the surface. */ " line
  }
  # Several fields in one declaration ("double Cx = 0, Cy = 0;") each get the comment above.
  if (pending > 0 && code ~ /^[ \t]*[A-Za-z_][A-Za-z0-9_:]*[ \t]+[A-Za-z_][A-Za-z0-9_]*( = [^,;]+)?(, [A-Za-z_][A-Za-z0-9_]*( = [^,;]+)?)+;[ \t]*$/) {
    doc = ""
    for (i = 1; i <= pending; ++i) {
      t = buf[i]
      sub(/^[ \t]*\/\/\/ ?/, "", t)
      doc = doc " " t
    }
    match(code, /^[ \t]*[A-Za-z_][A-Za-z0-9_:]*[ \t]+/)
    type = substr(code, RSTART, RLENGTH)
    rest = substr(code, RSTART + RLENGTH)
    sub(/;[ \t]*$/, "", rest)
    n = split(rest, names, ", ")
    line = ""
    for (i = 1; i <= n; ++i) line = line "/**" doc " */ " type names[i] "; "
    for (i = 1; i <= pending; ++i) print ""
    pending = 0
  }
  for (i = 1; i <= pending; ++i) print buf[i]
  pending = 0
  print line
  depth += count(code, "{") - count(code, "}")
  # A declaration is complete at a ; or a closing brace.
  if (code ~ /[;}][ \t]*$/ || code ~ /:[ \t]*$/) {
    complete = 1
  } else if (code ~ /[^ \t]/) {
    complete = 0
  }
}
END { for (i = 1; i <= pending; ++i) print buf[i] }
