# Reads the levels (name rank level) and then cmake's graphviz file; prints
# every cycle and every link against the order, and fails if there is one.

function visit(n,    i, m, k, text) {
  state[n] = 1
  path[++depth] = n
  for (i = 1; i <= nout[n]; i++) {
    m = out[n, i]
    if (state[m] == 1) {
      text = ""
      for (k = depth; path[k] != m; k--) text = " -> " label[path[k]] text
      print "cycle: " label[m] text " -> " label[m]
      bad = 1
    } else if (state[m] == 0) {
      visit(m)
    }
  }
  depth--
  state[n] = 2
}

FNR == NR { rank[$1] = $2; level[$1] = $3; next }

# "node3" [ label = "tf_port_state", shape = octagon ];
/^ *"node[0-9]+" \[ label = "/ {
  id = $1
  name = $0
  sub(/^[^=]*= "/, "", name)
  sub(/".*/, "", name)
  label[id] = name
  nodes[++count] = id
  next
}

# "node2" -> "node3"  // tf_port_audio -> tf_port_state
/^ *"node[0-9]+" -> "node[0-9]+"/ {
  from = $1
  to = $3
  out[from, ++nout[from]] = to
  edges[++nedges] = from SUBSEP to
}

END {
  for (i = 1; i <= count; i++) if (state[nodes[i]] == 0) visit(nodes[i])
  for (e = 1; e <= nedges; e++) {
    split(edges[e], pair, SUBSEP)
    a = label[pair[1]]
    b = label[pair[2]]
    if (!(a in rank) || !(b in rank)) continue
    if (rank[b] < rank[a] || (level[a] == "below" && level[b] == "below")) continue
    print "order: " a " (" level[a] ") links " b " (" level[b] ")"
    bad = 1
  }
  if (count == 0) { print "no targets in the graph"; bad = 1 }
  if (bad) exit 1
  print count " targets, " nedges " links: no cycle, the port's order holds"
}
