# Doxygen input filter. The headers document in plain line comments: a comment right above a
# class or a member documents it, and one comment above several members declared together
# (no blank line between them) documents each of them. The comments become Doxygen's, the
# members under one comment a member group that shares it; a file's opening comment, above the
# first directive, stays a plain comment, and so does a comment above an access specifier, a
# closing brace or a Qt declaration macro (Q_OBJECT, Q_PROPERTY, ...), which document no member.
function close_group() {
    if (grouped) { print group_indent "///@}"; grouped = 0 }
}
function flush_comments(as_doc,    i, text) {
    for (i = 0; i < count; ++i) {
        text = comments[i]
        if (as_doc) sub(/\/\//, "///", text)
        print text
    }
    count = 0
}
# "public:", "private Q_SLOTS:", "signals:" and the like.
function is_access(text) {
    return text ~ /^[ \t]*(public|protected|private)([ \t]+(slots|Q_SLOTS))?[ \t]*:/ \
        || text ~ /^[ \t]*(signals|Q_SIGNALS|slots|Q_SLOTS)[ \t]*:/
}
# A Qt macro that declares something for the meta-object compiler, not a member of its own.
function is_qt_declaration(text) {
    return text ~ /^[ \t]*(Q_OBJECT|Q_GADGET|Q_PROPERTY|Q_INTERFACES|Q_CLASSINFO|Q_ENUM|Q_FLAG|Q_DECLARE_[A-Z_]+)([ \t(]|$)/
}
{
    line = $0
    if (line ~ /^[ \t]*\/\/([ \t]|$)/) {
        close_group()
        comments[count++] = line
        next
    }
    if (count > 0) {
        if (line ~ /^[ \t]*$/ || line ~ /^[ \t]*#/ || line ~ /^[ \t]*}/ || is_access(line) || is_qt_declaration(line)) {
            flush_comments(0)
        } else if (line ~ /^[ \t]+/) {
            match(line, /^[ \t]+/)
            group_indent = substr(line, 1, RLENGTH)
            # The comment goes above the group's opening: below it, Doxygen would take the
            # comment of a group that follows a blank line for the group's text and give the
            # members no brief description.
            flush_comments(1)
            print group_indent "///@{"
            grouped = 1
        } else {
            flush_comments(1)
        }
    } else if (grouped && (line ~ /^[ \t]*$/ || line ~ /^[ \t]*#/ || is_access(line) || line ~ /^[ \t]*};/)) {
        close_group()
    }
    # A comment at the end of a member's line documents that member.
    if (line ~ /[;,{][ \t]*\/\/ /) sub(/[ \t]*\/\/ /, " ///< ", line)
    print line
}
END { close_group(); flush_comments(0) }
